#pragma once
// talvern-cli change: one patient tested twice against controls tested
// twice (baseline and retest). Per patient the exact test of the retest
// against the score the controls' regression on the baseline predicts, the
// reliable-change indices and, with --bayes, the Bayesian test; with
// --report the German reports. One table row per patient.

#include <ostream>

#include "program.h"

namespace cli {

// argv[0] is the subcommand's name. Exit statuses as Run_program's.
int Run_change_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                       const Environment& env);

} // namespace cli

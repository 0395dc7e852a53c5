#pragma once
// talvern-cli dissociation, also what runs without a subcommand: a case
// series, patient after patient, against one control sample (--control or
// --controls): the difference test, the deficit tests with their confidence
// limits and the dissociation verdict, with --extras the effect sizes and the
// Bayesian tests, as a table and with --report the German reports. The
// control sample may also come from --norms, and --tasks names the two
// tasks; with --covariates the options go on to the dissociation with
// covariates (covariate_dissociation.h).

#include <ostream>

#include "program.h"

namespace cli {

// argv[0] is the subcommand's name, or the program's when there is none.
// Exit statuses as Run_program's.
int Run_dissociation_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             const Environment& env);

} // namespace cli

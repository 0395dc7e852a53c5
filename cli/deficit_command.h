#pragma once
// talvern-cli deficit: one task per patient against a control sample, with
// or without covariates. Without covariates the deficit test (and with
// --bayes the Bayesian deficit test); with covariates the exact test of the
// obtained against the predicted score (and with --bayes its Bayesian
// counterpart). One table row per patient.

#include <ostream>

#include "program.h"

namespace cli {

// argv[0] is the subcommand's name. Exit statuses as Run_program's.
int Run_deficit_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                        const Environment& env);

} // namespace cli

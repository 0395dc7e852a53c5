#pragma once
// talvern-cli dissociation with covariates: each of two tasks against the
// score predicted from the patient's covariates (the exact test), and with
// the extras the Bayesian deficit test with covariates on each task and the
// Bayesian standardized difference test with covariates. There is no
// classical difference test with covariates: its columns stay empty, and the
// verdict applies the usual criteria to the covariate-adjusted tests (so it
// needs the extras' difference test, and is empty without them); the
// column note, before error, says so in each computed row.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "command_parts.h"
#include "program.h"

namespace cli {

struct Covariate_dissociation_options {
    std::string patients;
    Control_source_options source; // --controls or --norms
    std::vector<std::string> tasks = {"x", "y"};
    std::vector<std::string> covariates;
    Patient_columns_named patient_columns; // of the tasks and the covariates
    std::optional<analysis::Draw_options> extras;
    series::Table_format format = series::Table_format::csv;
    std::string output;
};

// Exit statuses as Run_program's; throws Command_error for a failure that
// ends the run (status 1).
int Run_covariate_dissociation(const Covariate_dissociation_options& options, std::ostream& out, std::ostream& err,
                               const Environment& env);

} // namespace cli

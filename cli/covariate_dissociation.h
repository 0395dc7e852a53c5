#pragma once
// talvern-cli dissociation with covariates: the control sample from
// --controls or --norms, the two tasks' models, and the table of
// series/covariate_dissociation_rows.h.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "command_parts.h"
#include "covariate_dissociation_rows.h"
#include "program.h"

namespace cli {

struct Covariate_dissociation_options {
    std::string patients;
    Control_source_options source; // --controls or --norms
    series::Covariate_dissociation_options rows; // the tasks, covariates and extras
    Patient_columns_named patient_columns; // of the tasks and the covariates
    series::Table_format format = series::Table_format::csv;
    std::string output;
};

// Exit statuses as Run_program's; throws Command_error for a failure that
// ends the run (status 1).
int Run_covariate_dissociation(const Covariate_dissociation_options& options, std::ostream& out, std::ostream& err,
                               const Environment& env);

} // namespace cli

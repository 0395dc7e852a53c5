#pragma once
// The members a JSON table of the subcommands with covariates holds before
// its rows (see Table_writer::Begin_columns): the tasks, the model and the
// test's choices, as JSON text.

#include <string>

#include "covariate_dissociation_rows.h"
#include "deficit_rows.h"

namespace series {

// n: the control sample's size.
std::string Deficit_json_members(const Deficit_options& options, int n);
std::string Covariate_dissociation_json_members(const Covariate_dissociation_options& options, int n);

} // namespace series

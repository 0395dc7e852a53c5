#pragma once
// The dissociation table's columns and the names its cells give the test
// and the prior; with and without covariates alike.

#include <string>
#include <vector>

#include "analysis_types.h"

namespace series {

// The names of the columns, in order; with the extras' columns before error.
const std::vector<std::string>& Column_names(bool extras);

// The name of the test in the table: "rsdt" or "udt".
std::string Test_name(analysis::Difference_test test);

// The name of the prior in the table: "standard" or "calibrated".
std::string Prior_name(analysis::Prior prior);

} // namespace series

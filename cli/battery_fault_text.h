#pragma once
// The command line's words for the faults of a battery's correlation matrix
// and of a base-rate question, with the tests named by the user's names and
// rows and columns counted from 1.

#include <string>
#include <vector>

#include "base_rates.h"
#include "correlation_matrix_check.h"
#include "profile_abnormality.h"

namespace cli {

// "row 2 (\"b\"), column 3 (\"c\"): reason"-style sentence for the fault,
// without the file's name.
std::string Correlation_fault_text(const analysis::Correlation_problem& problem,
                                   const analysis::Correlation_rows& rows, const std::vector<std::string>& names);

std::string Base_rate_fault_text(const analysis::EBase_rate_error& error, const analysis::Correlation_rows& rows,
                                 const std::vector<std::string>& names);

// Why a profile is refused, the tests named by names (the controls'
// variables in order).
std::string Profile_refusal_text(const analysis::Profile_refusal& refusal, const std::vector<std::string>& names);

} // namespace cli

#pragma once
// The report block of the effect sizes and the Bayesian tests, appended after
// the verdict when the user asks for it.

#include <string>
#include <vector>

#include "analysis_types.h"

namespace analysis {

// The block's lines, each beginning with a blank, numbers in the decimal
// separator of the user's regional settings.
std::vector<std::string> Extras_report_lines(const Extras& extras);

} // namespace analysis

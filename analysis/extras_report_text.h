#pragma once
// The report block of the effect sizes and the Bayesian tests, appended after
// the verdict when the user asks for it.

#include <string>
#include <vector>

#include "bayesian_tests.h"

namespace analysis {

// The block's lines, each beginning with a blank, numbers in the decimal
// separator of the user's regional settings.
// zcc_x and zcc_y are the frequentist Z-CC, (x - m) / s, with its 95%
// confidence limits.
std::vector<std::string> Extras_report_lines(const Interval_estimate& zcc_x, const Interval_estimate& zcc_y,
                                             const Bayesian_deficit& deficit_x, const Bayesian_deficit& deficit_y,
                                             const Bayesian_difference& difference);

} // namespace analysis

#pragma once
// The single-case tests of one run: the z values, the chosen difference test,
// the two deficit tests with the 95% limits of their estimates, and the
// classification of the pattern.

#include "analysis_types.h"

namespace analysis {

// Everything, in this order: z values, difference test, the discrepancy's
// limits (unstandardized test), deficit test on X, on Y, the limits of both
// deficit estimates, the criteria. May throw when a confidence limit cannot
// be computed.
Analysis_result Compute_results(const Inputs& inputs, Difference_test test);

// The revised standardized difference test's t (never negative).
double Revised_standardized_t(double zX, double zY, double r, int n);

} // namespace analysis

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

// Compute_results without the confidence limits (their percentages and
// noncentrality parameters NaN): the tests and the verdict, which need no
// search. Never throws for the limits.
Analysis_result Compute_tests(const Inputs& inputs, Difference_test test);

// The standardized size, scaled by sqrt(n), whose noncentrality the limits
// of an estimate search: of a score on one task, and of the discrepancy of
// the unstandardized difference test.
double Deficit_size(double score, double mean, double sd, int n);
double Discrepancy_size(const Difference_result& difference, int n);

// The difference test alone, without the limits of its estimate: t, df and
// the p values as Compute_results reports them.
Difference_result Difference_test_of(const Inputs& inputs, Difference_test test);

// The deficit test on one task without its limits: t, df = n - 1, the
// one-tailed p and the estimate, as Compute_results reports them.
Deficit_result Deficit_test(double score, double mean, double sd, int n);

// The revised standardized difference test's t (never negative).
double Revised_standardized_t(double zX, double zY, double r, int n);

} // namespace analysis

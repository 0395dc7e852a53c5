#pragma once
// The 95% confidence limits of the abnormality estimates: a search over the
// noncentrality parameter of the noncentral t distribution.

#include <stdexcept>

namespace analysis {

// The search would need a noncentrality beyond what the distribution can
// compute (|delta| of 65536 and more): the inputs are far outside anything a
// control sample can describe.
class ESearch_range_error : public std::runtime_error {
public:
    ESearch_range_error();
};

// Level of the lower and of the upper limit.
inline constexpr long double Lower_limit_level = 0.975L;
inline constexpr long double Upper_limit_level = 0.025L;

// The noncentrality delta at which the q-quantile of the noncentral t
// distribution with df degrees of freedom equals v: bracket [-1, 1], grown by
// doubling, then bisection until narrower than 1e-6; gives the last midpoint.
long double Noncentrality_limit(long double df, long double v, long double q);

// 100 * Normal_cdf(Noncentrality_limit(n - 1, v, q) / sqrt(n)): one limit, in
// percent, for the standardized score v scaled by sqrt(n).
double Percentage_limit(int n, double v, long double q);

} // namespace analysis

#pragma once
// The 95% confidence limits of the abnormality estimates: a search over the
// noncentrality parameter of the noncentral t distribution.

#include <stdexcept>

#include "extended.h"

namespace analysis {

using distrib::Extended;

// The search would need a noncentrality beyond |delta| = 32768, the last
// power of two within the range where the distribution's series hold
// (|delta| below 65536): the inputs are far outside anything a control
// sample can describe.
class ESearch_range_error : public std::runtime_error {
public:
    ESearch_range_error();
};

// Level of the lower and of the upper limit.
inline constexpr Extended Lower_limit_level = 0.975L;
inline constexpr Extended Upper_limit_level = 0.025L;

// The noncentrality delta at which the q-quantile of the noncentral t
// distribution with df degrees of freedom equals v: bracket [-1, 1], grown by
// doubling, then bisection until narrower than 1e-6; gives the last midpoint.
// Throws ESearch_range_error when the bracket would have to grow past
// +-32768. A few distribution-function values a call, each about 5.7 |delta|
// series terms.
Extended Noncentrality_limit(Extended df, Extended v, Extended q);

// 100 * Normal_cdf(Noncentrality_limit(n - 1, v, q) / sqrt(n)): one limit, in
// percent, for the standardized score v scaled by sqrt(n). When the limit
// lies more than 6.5 standard deviates out, where the percentage prints as
// 0.000000 or 100.000000 whatever its exact place, it is the percentage at
// 6.5 deviates.
double Percentage_limit(int n, double v, Extended q);

// Limits beyond 6.5 standard deviates are searched up to this |delta|.
inline constexpr Extended Searched_tail_end = 8192.0L;

// One limit of an abnormality estimate: the noncentrality delta found by the
// search and the percentage it gives, 100 * Normal_cdf(delta / sqrt(n)).
struct Limit {
    Extended delta = 0;
    double percent = 0;
    bool searched = true; // false where delta is only the cut-off point
};

// Percentage_limit with the delta behind it: the delta the search found, also
// where the percentage is that at 6.5 deviates. Only where the limit lies
// beyond 6.5 deviates and beyond |delta| = Searched_tail_end is the search
// spared, and delta the cut-off point, +-6.5 sqrt(n).
Limit Abnormality_limit(int n, double v, Extended q);

} // namespace analysis

#pragma once
// What the chi-square and F families share (internal header): the parameter
// record of a noncentrality and the beta argument of an F value.

#include "distrib.h"

#include <limits>

namespace distrib {

// A noncentrality may be 0: its exclusive lower bound is the largest value
// below 0, which a range message shows as 0.
inline constexpr tParameter Noncentrality_parameter(long double value)
{
    return {value, false, -std::numeric_limits<long double>::denorm_min(), Infinite_bound};
}

// y = df1 x / (df1 x + df2), its complement c = 1 - y and both logarithms,
// formed from r = df1 x / df2 without cancellation; x > 0.
struct Beta_argument {
    long double y;
    long double c;
    long double ln_y;
    long double ln_c;
};
Beta_argument F_beta_argument(long double x, long double df1, long double df2);

} // namespace distrib

#pragma once
// What the chi-square and F families share (internal header): the parameter
// record of a noncentrality and the beta argument of an F value.

#include "distrib.h"

#include <limits>

namespace distrib {

// A noncentrality may be 0: its exclusive lower bound is the largest value
// below 0, which a range message shows as 0.
inline constexpr tParameter Noncentrality_parameter(Extended value)
{
    return {value, false, -std::numeric_limits<Extended>::denorm_min(), Infinite_bound};
}

// y = df1 x / (df1 x + df2), its complement c = 1 - y and both logarithms,
// formed from r = df1 x / df2 without cancellation; x > 0.
struct Beta_argument {
    Extended y;
    Extended c;
    Extended ln_y;
    Extended ln_c;
};
Beta_argument F_beta_argument(Extended x, Extended df1, Extended df2);

} // namespace distrib

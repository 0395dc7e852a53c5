#pragma once
// Comparison of a law of the chi-square family with its Boost.Math
// counterpart at one point: both tails and the density, to a relative bound.

#include "distrib.h"

#include <gtest/gtest.h>

#include <cmath>

namespace distrib_test {

using distrib::Extended;

// The laws are good to about 1e-16 relative at the points tested; the bound
// leaves room for the reference's own rounding and still catches any digit
// lost beyond the third.
inline constexpr Extended Relative_tolerance = 1e-13L;

inline testing::AssertionResult Near_relative(Extended ours, Extended reference)
{
    if (std::fabs(ours - reference) <= Relative_tolerance * std::fabs(reference)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << static_cast<double>(ours) << " differs from " << static_cast<double>(reference)
                                       << " by " << static_cast<double>((ours - reference) / reference)
                                       << " relative";
}

template <typename Reference>
void Expect_tails_and_density_as_boost(const distrib::tChi_square_family& d, const Reference& reference,
                                       Extended x)
{
    EXPECT_TRUE(Near_relative(d.Cdf(x), cdf(reference, x))) << "Cdf";
    EXPECT_TRUE(Near_relative(d.Upper_tail(x), cdf(complement(reference, x)))) << "Upper_tail";
    EXPECT_TRUE(Near_relative(d.Density(x), pdf(reference, x))) << "Density";
}

} // namespace distrib_test

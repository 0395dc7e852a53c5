// Gamma distribution against Boost.Math and its closed forms.

#include "argument_error_matchers.h"
#include "distrib.h"
#include "sampler_checks.h"

#include <boost/math/distributions/gamma.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;

// Each case carries its own CDF tolerance because above shape 500 the approximation is far coarser
// than the incomplete gamma.
struct Gamma_case {
    const char* name;
    Extended shape;
    Extended rate;
    Extended x;
    Extended cdf_tolerance;
};

class Gamma_point : public testing::TestWithParam<Gamma_case> {};

TEST_P(Gamma_point, DensityAndCdfAgreeWithBoost)
{
    const Gamma_case& c = GetParam();
    const tGamma_distribution d(c.shape, c.rate);
    // Boost's gamma law takes shape and scale, so the rate is passed as 1 / rate.
    const boost::math::gamma_distribution<long double> reference(c.shape, 1 / c.rate);
    const Extended density = pdf(reference, c.x);
    // The density tolerance is relative, 2e-10 of the reference value.
    EXPECT_NEAR(d.Density(c.x), density, 2e-10L * density); // Ln_gamma limits both to about 1e-10
    EXPECT_NEAR(d.Cdf(c.x), cdf(reference, c.x), c.cdf_tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Points, Gamma_point,
    testing::Values(Gamma_case{"half_shape", 0.5L, 1, 0.2L, 5e-11L}, Gamma_case{"exponential", 1, 2, 0.7L, 5e-11L},
                    Gamma_case{"shape_2_5", 2.5L, 0.5L, 6, 5e-11L}, Gamma_case{"shape_7_5_tail", 7.5L, 3, 9, 5e-11L},
                    Gamma_case{"shape_tiny", 0.01L, 1, 1e-3L, 5e-11L},
                    Gamma_case{"shape_80_at_mode", 80, 1, 79, 1e-10L},
                    // Above shape 500 the cube-root normal approximation, about 5e-3/shape.
                    Gamma_case{"shape_1000_approximation", 1000, 1, 1010, 1e-5L},
                    Gamma_case{"shape_501_approximation", 501, 2, 240, 2e-5L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Gamma_distribution, ExponentialCase)
{
    const tGamma_distribution d(1, 2);
    // With shape 1 the density at 0 equals the rate, 2, compared exactly.
    EXPECT_EQ(d.Density(0), 2);
    for (Extended x : {0.1L, 1.0L, 4.0L}) {
        EXPECT_NEAR(d.Density(x), 2 * std::exp(-2 * x), 1e-10L * d.Density(x)); // Ln_gamma(1) is -4.6e-12
        EXPECT_NEAR(d.Cdf(x), 1 - std::exp(-2 * x), 1e-11L);
    }
}

TEST(Gamma_distribution, TheOriginByShape)
{
    const tGamma_distribution shape_2(2, 1);
    EXPECT_TRUE(shape_2.In_support(0));
    // Shape 2 puts 0 inside the support, where the density is 0.
    EXPECT_EQ(shape_2.Density(0), 0);
    EXPECT_EQ(shape_2.Cdf(0), 0);
    const tGamma_distribution shape_half(0.5L, 1);
    // Shape 0.5 leaves 0 outside the support, since the density grows without bound there;
    // Density(0) still returns 0, not infinity.
    EXPECT_FALSE(shape_half.In_support(0));
    EXPECT_EQ(shape_half.Density(0), 0);
    EXPECT_EQ(shape_half.Cdf(0), 0);
    EXPECT_EQ(shape_half.Cdf(-1), 0);
    // At x = 3e9 the incomplete gamma raises a range error (case huge_x), yet Cdf returns 1 here,
    // so this x is settled before that call.
    EXPECT_EQ(shape_half.Cdf(3e9L), 1);
    EXPECT_EQ(shape_2.Support_lower, 0);
    EXPECT_EQ(shape_2.Support_upper, Infinite_bound);
}

TEST(Gamma_distribution, ApproximationAboveShape500)
{
    const tGamma_distribution d(1000, 1);
    // At shape 1000 the mean is 1000 and the CDF there lies just above 0.5 because of the right
    // skew. 900 is about 3.2 standard deviations (√1000 ≈ 31.6) below the mean, so its CDF is
    // under 1e-3.
    EXPECT_GT(d.Cdf(1000), 0.5L);
    EXPECT_LT(d.Cdf(1000), 0.51L);
    EXPECT_LT(d.Cdf(900), 1e-3L);
    // Shape 500 still uses the incomplete gamma (its series stops after 100
    // terms, which costs a few 1e-10 here).
    const boost::math::gamma_distribution<long double> reference(500, 1);
    EXPECT_NEAR(tGamma_distribution(500, 1).Cdf(460), cdf(reference, 460.0L), 1e-9L);
}

TEST(Gamma_distribution, Moments)
{
    const tGamma_distribution d(2.5L, 4);
    // Mean shape/rate = 0.625 and variance shape/rate² = 0.15625 are exact binary fractions, so
    // they are compared for equality.
    EXPECT_EQ(d.Mean(), 2.5L / 4);
    EXPECT_EQ(d.Variance(), 2.5L / 16);
    EXPECT_NEAR(d.Std_dev(), std::sqrt(2.5L) / 4, 1e-18L);
    EXPECT_TRUE(d.Has_mean());
    EXPECT_TRUE(d.Has_variance());
}

TEST(Gamma_distribution, QuantilesAgreeWithBoost)
{
    // The 1e-8 tolerance is absolute for every shape, including shape 40 where the quantiles lie
    // near 27.
    for (Extended shape : {0.5L, 1.0L, 3.0L, 40.0L}) {
        const tGamma_distribution d(shape, 1.5L);
        const boost::math::gamma_distribution<long double> reference(shape, 1 / 1.5L);
        for (Extended p : {0.025L, 0.5L, 0.975L})
            EXPECT_NEAR(d.Quantile(p), quantile(reference, p), 1e-8L)
                << "shape " << static_cast<double>(shape) << " p " << static_cast<double>(p);
    }
}

TEST(Gamma_distribution, SamplerConstants)
{
    const Extended e = std::numbers::e_v<Extended>;
    const tGamma_distribution small(0.25L, 1);
    // For shape below 1 the constants are (e + shape)/e and 1/shape: at 0.25, c1 ≈ 1.092 and c2 =
    // 4.
    EXPECT_NEAR(small.Sampler_c1, (e + 0.25L) / e, 1e-18L);
    EXPECT_EQ(small.Sampler_c2, 4);
    // For shape > 1 the constants are the extremes of y sqrt(g(y)).
    const Extended shape = 3.5L;
    const tGamma_distribution large(shape, 1);
    // product is y·√g(y) with g(y) = ((y + shape - 1)/(shape - 1))^(shape - 1)·e^-y. The scan runs
    // from just above -(shape - 1), where the base reaches 0, up to 40 in steps of 1e-4. Its
    // minimum (negative for y < 0) and maximum must match c1 and c2 within 1e-8.
    auto product = [&](Extended y) {
        return y * std::sqrt(std::pow((y + shape - 1) / (shape - 1), shape - 1) * std::exp(-y));
    };
    Extended low = 0, high = 0;
    for (Extended y = -(shape - 1) + 1e-6L; y < 40; y += 1e-4L) {
        low = std::min(low, product(y));
        high = std::max(high, product(y));
    }
    EXPECT_NEAR(large.Sampler_c1, low, 1e-8L);
    EXPECT_NEAR(large.Sampler_c2, high, 1e-8L);
}

TEST(Gamma_distribution, ShapeJustAboveOneIsAccepted)
{
    // shape - sqrt(2 shape - 1) cancels to 0 in the plain formula.
    const tGamma_distribution d(1 + 1e-15L, 1);
    EXPECT_TRUE(std::isfinite(d.Sampler_c1));
    EXPECT_TRUE(std::isfinite(d.Sampler_c2));
    // Shape near 1 and rate 1 give mean 1 and standard deviation 1. With 50000 draws the standard
    // error is about 0.0045, so 0.02 is roughly 4.5 of them.
    const auto s = distrib_test::Draw(d, 50000);
    EXPECT_NEAR(s.mean, 1, 0.02L);
}

struct Rejected_case {
    const char* name;
    Extended shape;
    Extended rate;
    int identifier;
    const char* message;
};

class Gamma_rejected : public testing::TestWithParam<Rejected_case> {};

TEST_P(Gamma_rejected, BoundsAreExclusive)
{
    const Rejected_case& c = GetParam();
    EXPECT_TRUE(Raises_argument_error([&] { tGamma_distribution(c.shape, c.rate); }, c.identifier, c.message));
}

// Both ends of each range are rejected, and the message carries the offending bound's value as
// text.
INSTANTIATE_TEST_SUITE_P(Parameters, Gamma_rejected,
                         testing::Values(Rejected_case{"zero_shape", 0, 1, 1301, "0"},
                                         Rejected_case{"shape_at_bound", 2147483647, 1, 1303, "2147483647"},
                                         Rejected_case{"zero_rate", 1, 0, 1305, "0"},
                                         Rejected_case{"rate_at_bound", 1, 2147483647, 1307, "2147483647"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Gamma_distribution, RejectedParametersLeaveTheFields)
{
    tGamma_distribution d(2, 3);
    // Set_parameters raises before touching any field, so Shape, Rate and Support_lower keep their
    // values from (2, 3).
    EXPECT_THROW(d.Set_parameters(-1, 3, 0), EArgumentError);
    EXPECT_EQ(d.Shape, 2);
    EXPECT_EQ(d.Rate, 3);
    EXPECT_EQ(d.Support_lower, 0);
}

TEST(Gamma_distribution, CdfBeyondTheIncompleteGammaRange)
{
    // Rate x exceeds Infinite_bound inside the support.
    EXPECT_TRUE(Raises_argument_error([] { tGamma_distribution(2, 2).Cdf(2e9L); }, 1361, ""));
}

struct Sampler_case {
    const char* name;
    Extended shape;
    Extended rate;
};

class Gamma_sampler : public testing::TestWithParam<Sampler_case> {};

TEST_P(Gamma_sampler, MomentsAndDistributionOfManyDraws)
{
    const Sampler_case& c = GetParam();
    const tGamma_distribution d(c.shape, c.rate);
    const auto s = distrib_test::Draw(d, 100000);
    // With 100000 draws the mean's standard error is about 0.0032 standard deviations, so 0.015
    // allows roughly 4.7 of them. The variance may be off by 4 percent.
    EXPECT_NEAR(s.mean, d.Mean(), 0.015L * d.Std_dev());
    EXPECT_NEAR(s.variance, d.Variance(), 0.04L * d.Variance());
    const boost::math::gamma_distribution<long double> reference(c.shape, 1 / c.rate);
    std::vector<Extended> points;
    // The empirical CDF is compared with Boost's only at the 5, 30, 60 and 90 percent quantiles.
    for (Extended p : {0.05L, 0.3L, 0.6L, 0.9L}) points.push_back(quantile(reference, p));
    EXPECT_LT(distrib_test::Cdf_distance(s, [&](Extended x) { return cdf(reference, x); }, points), 0.007L);
}

// The shapes straddle 1 (0.25 and 0.9 against 1.5, 2.5 and 30), the same split as in the sampler
// constants.
INSTANTIATE_TEST_SUITE_P(Parameters, Gamma_sampler,
                         testing::Values(Sampler_case{"exponential", 1, 2}, Sampler_case{"quarter_shape", 0.25L, 1},
                                         Sampler_case{"shape_0_9", 0.9L, 3}, Sampler_case{"shape_1_5", 1.5L, 1},
                                         Sampler_case{"shape_2_5", 2.5L, 0.5L}, Sampler_case{"shape_30", 30, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

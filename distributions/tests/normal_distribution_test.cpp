// Normal distribution against Boost.Math and its closed forms.

#include "argument_error_matchers.h"
#include "distrib.h"
#include "sampler_checks.h"

#include <boost/math/distributions/normal.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;

// Long double 2π, used for the expected normaliser and for the expected density at the mean.
constexpr Extended two_pi = 6.283185307179586477L;

// One point check; the second parameter is a variance, not a standard deviation.
struct Normal_case {
    const char* name;
    Extended mean;
    Extended variance;
    Extended x;
};

class Normal_point : public testing::TestWithParam<Normal_case> {};

TEST_P(Normal_point, DensityAndCdfAgreeWithBoost)
{
    const Normal_case& c = GetParam();
    const tNormal_distribution d(c.mean, c.variance);
    // Boost takes the standard deviation, so the variance is square-rooted before it is passed.
    const boost::math::normal_distribution<long double> reference(c.mean, std::sqrt(c.variance));
    const Extended density = pdf(reference, c.x);
    // The CDF tolerance is relative but floored at 1e-3, so far in the tail (x = -12, CDF near
    // 1e-33) it becomes an absolute 1e-14.
    const Extended cdf_value = cdf(reference, c.x);
    EXPECT_NEAR(d.Density(c.x), density, 1e-15L * density);
    // The incomplete gamma carries the 4e-12 error of Ln_gamma(1/2) into the tails.
    EXPECT_NEAR(d.Cdf(c.x), cdf_value, 1e-11L * std::max(cdf_value, 1e-3L));
}

// The cases cover the centre, both tails, a shift with variance 4, a narrow variance 0.0625 and a
// wide variance 1e6; each case's name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    Points, Normal_point,
    testing::Values(Normal_case{"standard_centre_right", 0, 1, 0.3L}, Normal_case{"standard_1_96", 0, 1, 1.96L},
                    Normal_case{"standard_lower_tail", 0, 1, -5}, Normal_case{"standard_far_tail", 0, 1, -12},
                    Normal_case{"standard_upper", 0, 1, 3.5L}, Normal_case{"shifted", 5, 4, 7.5L},
                    Normal_case{"narrow", -3, 0.0625L, -3.1L}, Normal_case{"wide", 100, 1e6L, -2500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Normal_distribution, StandardFields)
{
    const tNormal_distribution d(0, 1);
    EXPECT_EQ(d.Sigma, 1);
    // For sigma 1 the log normaliser is -ln(2π)/2, the log of the density at the mean.
    EXPECT_NEAR(d.Log_normaliser, -std::log(two_pi) / 2, 1e-18L);
    EXPECT_NEAR(d.Density(0), 1 / std::sqrt(two_pi), 1e-18L);
    // sqrt(2/e) is the maximum of |x|·exp(-x²/4), reached at x = √2: √2·e^(-1/2).
    EXPECT_NEAR(d.Rou_bound, std::sqrt(2 / std::exp(1.0L)), 1e-18L);
    EXPECT_EQ(d.Std_dev(), 1);
    EXPECT_EQ(d.Support_lower, -Infinite_bound);
}

TEST(Normal_distribution, CdfIdentities)
{
    const tNormal_distribution d(0, 1);
    // Exact equality: the CDF at the mean must be exactly one half, whatever the variance.
    EXPECT_EQ(d.Cdf(0), 0.5L);
    EXPECT_EQ(tNormal_distribution(-7.25L, 3).Cdf(-7.25L), 0.5L);
    // Symmetry Φ(x) + Φ(-x) = 1, checked from very near zero out to x = 6.
    for (Extended x : {1e-7L, 0.5L, 2.0L, 6.0L}) EXPECT_NEAR(d.Cdf(x) + d.Cdf(-x), 1, 1e-18L);
    // The second parameter is the variance: sigma 2 doubles the scale.
    EXPECT_NEAR(tNormal_distribution(0, 4).Cdf(3.92L), d.Cdf(1.96L), 1e-18L);
}

TEST(Normal_distribution, CdfJustOffTheMeanIsNotFlat)
{
    // Phi(z) - 1/2 is about z/sqrt(2 pi) near 0, also for z below 3e-6.
    const tNormal_distribution d(0, 1);
    // The expected difference is about 3.99e-7, so the 1e-16 tolerance rejects a CDF that returns
    // exactly 0.5 close to the mean.
    EXPECT_NEAR(d.Cdf(1e-6L) - 0.5L, 1e-6L / std::sqrt(two_pi), 1e-16L);
}

TEST(Normal_distribution, Quantiles)
{
    const tNormal_distribution d(0, 1);
    const boost::math::normal_distribution<long double> reference;
    for (Extended p : {1e-6L, 0.025L, 0.3L, 0.975L})
        EXPECT_NEAR(d.Quantile(p), quantile(reference, p), 1e-10L) << "p = " << static_cast<double>(p);
    EXPECT_EQ(d.Quantile(0.5L), 0);
    // At p = 0 and p = 1 the quantile is ±2147483647, not an infinity.
    EXPECT_EQ(d.Quantile(0), -2147483647.0L);
    EXPECT_EQ(d.Quantile(1), 2147483647.0L);
    // Variance 4 gives sigma 2, so the 0.975 quantile is 5 + 2·z.
    EXPECT_NEAR(tNormal_distribution(5, 4).Quantile(0.975L), 5 + 2 * quantile(reference, 0.975L), 1e-10L);
}

TEST(Normal_distribution, BeyondTheSupport)
{
    // ±3e9 lies outside ±2147483647, so the density is 0 and the CDF is 0 or 1; x = 1e5 lies
    // inside that range, but z²/2 = 5e9.
    const tNormal_distribution d(0, 1);
    EXPECT_EQ(d.Density(3e9L), 0);
    EXPECT_EQ(d.Density(-3e9L), 0);
    EXPECT_EQ(d.Cdf(-3e9L), 0);
    EXPECT_EQ(d.Cdf(3e9L), 1);
    // Inside the support but with z²/2 beyond the incomplete gamma's range.
    EXPECT_TRUE(Raises_argument_error([&] { d.Cdf(1e5L); }, 1361, ""));
}

// The expected failure: the identifier, and the message text that holds the offending bound.
struct Rejected_case {
    const char* name;
    Extended mean;
    Extended variance;
    int identifier;
    const char* message;
};

class Normal_rejected : public testing::TestWithParam<Rejected_case> {};

TEST_P(Normal_rejected, BoundsAreExclusive)
{
    const Rejected_case& c = GetParam();
    // The decimal separator is fixed first, so the numbers in the message always read the same.
    Set_decimal_separator('.');
    EXPECT_TRUE(Raises_argument_error([&] { tNormal_distribution(c.mean, c.variance); }, c.identifier, c.message));
}

// Both bounds are exclusive. In mean_checked_first both parameters are bad, yet the mean's
// identifier 1303 is expected, so the mean is checked before the variance. The message holds the
// bound, not the value given.
INSTANTIATE_TEST_SUITE_P(
    Parameters, Normal_rejected,
    testing::Values(Rejected_case{"zero_variance", 0, 0, 1305, "0"},
                    Rejected_case{"negative_variance", 0, -1, 1305, "0"},
                    Rejected_case{"variance_at_upper_bound", 0, 2147483647, 1307, "2147483647"},
                    Rejected_case{"mean_at_upper_bound", 2147483647, 1, 1303, "2147483647"},
                    Rejected_case{"mean_at_lower_bound", -2147483647, 1, 1301, "-2147483647"},
                    Rejected_case{"mean_checked_first", 3e9L, 0, 1303, "2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Normal_distribution, RejectedParametersLeaveTheDerivedFields)
{
    tNormal_distribution d(1, 2);
    // Variance -1 is rejected, but the raw parameter slots (indexed from 1) still take 5 and -1.
    // Mu, Sigma2 and Mean keep the values from the constructor.
    EXPECT_THROW(d.Set_parameters(5, -1, 0), EArgumentError);
    EXPECT_EQ(d.Parameters[1].Value, 5);
    EXPECT_EQ(d.Parameters[2].Value, -1);
    EXPECT_EQ(d.Mu, 1);
    EXPECT_EQ(d.Sigma2, 2);
    EXPECT_EQ(d.Mean(), 1);
}

struct Sampler_case {
    const char* name;
    Extended mean;
    Extended variance;
};

class Normal_sampler : public testing::TestWithParam<Sampler_case> {};

TEST_P(Normal_sampler, MomentsAndDistributionOfManyDraws)
{
    const Sampler_case& c = GetParam();
    const tNormal_distribution d(c.mean, c.variance);
    // Draw reseeds the generator itself, so the 200000 draws are the same on every run.
    const auto s = distrib_test::Draw(d, 200000);
    const Extended sigma = std::sqrt(c.variance);
    // The mean may differ by 1% of sigma, and the sample variance by 1.5%.
    EXPECT_NEAR(s.mean, c.mean, 0.01L * sigma);
    EXPECT_NEAR(s.variance, c.variance, 0.015L * c.variance);
    // The check points are at -2σ, -σ/2, the mean and +σ; the largest gap between the empirical
    // and the exact CDF must stay under 0.005.
    const std::vector<Extended> points = {c.mean - 2 * sigma, c.mean - 0.5L * sigma, c.mean, c.mean + sigma};
    EXPECT_LT(distrib_test::Cdf_distance(s, [&](Extended x) { return d.Cdf(x); }, points), 0.005L);
}

INSTANTIATE_TEST_SUITE_P(Parameters, Normal_sampler,
                         testing::Values(Sampler_case{"standard", 0, 1}, Sampler_case{"shifted", 5, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

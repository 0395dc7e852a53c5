// Student t distribution against Boost.Math and its closed forms.

#include "argument_error_matchers.h"
#include "distrib.h"
#include "sampler_checks.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;

// Long double π, used for the expected density at zero.
constexpr Extended pi = 3.1415926535897932385L;

struct T_case {
    const char* name;
    Extended df;
    Extended x;
};

class T_point : public testing::TestWithParam<T_case> {};

TEST_P(T_point, DensityAndCdfAgreeWithBoost)
{
    const T_case& c = GetParam();
    const tT_distribution d(c.df);
    const boost::math::students_t_distribution<long double> reference(c.df);
    const Extended density = pdf(reference, c.x);
    const Extended cdf_value = cdf(reference, c.x);
    // Ln_gamma bounds both to about 1e-10 relative.
    EXPECT_NEAR(d.Density(c.x), density, 2e-10L * density);
    // The CDF tolerance is relative to the smaller tail, min(F, 1-F), so the far_tail case (x =
    // 1e4) is still held tightly; the 1e-15 term covers values near zero.
    EXPECT_NEAR(d.Cdf(c.x), cdf_value, 2e-10L * std::min(cdf_value, 1 - cdf_value) + 1e-15L);
}

// df_1000_beta_branch sits at the largest df that still uses the exact t form, as the next test
// shows.
INSTANTIATE_TEST_SUITE_P(Points, T_point,
                         testing::Values(T_case{"half_df", 0.5L, 3}, T_case{"cauchy", 1, -2.5L},
                                         T_case{"df_2_5", 2.5L, 1.5L}, T_case{"df_10_tail", 10, -4.25L},
                                         T_case{"df_19", 19, 2.1L}, T_case{"df_1000_beta_branch", 1000, 1.96L},
                                         T_case{"far_tail", 3, 1e4L}),
                         [](const auto& info) { return std::string(info.param.name); });

// For df above 1000 the CDF equals the standard normal one to 1e-11.
TEST(T_distribution, AboveDf1000TheCdfIsTheNormalOne)
{
    const boost::math::normal_distribution<long double> normal;
    for (Extended x : {-2.5L, 0.7L, 1.96L}) {
        EXPECT_NEAR(tT_distribution(1000.5L).Cdf(x), cdf(normal, x), 1e-11L);
        EXPECT_NEAR(tT_distribution(1e6L).Cdf(x), cdf(normal, x), 1e-11L);
    }
    // At 1000 itself the exact form: differs from the normal by about 1e-4.
    EXPECT_GT(std::fabs(tT_distribution(1000).Cdf(1.96L) - cdf(normal, 1.96L)), 1e-5L);
}

TEST(T_distribution, CdfSymmetry)
{
    // The df values run from below one up past the normal cutover at 1000.
    for (Extended df : {0.5L, 3.0L, 40.0L, 5000.0L}) {
        const tT_distribution d(df);
        EXPECT_EQ(d.Cdf(0), 0.5L) << "df " << static_cast<double>(df);
        for (Extended x : {0.25L, 2.0L, 30.0L}) EXPECT_NEAR(d.Cdf(-x) + d.Cdf(x), 1, 1e-18L);
    }
}

TEST(T_distribution, DensityAtZero)
{
    // Cauchy (df 1): the density at 0 is 1/π.
    EXPECT_NEAR(tT_distribution(1).Density(0), 1 / pi, 1e-11L);
    const Extended df = 7.5L;
    // Closed form Γ((ν+1)/2) / (√(νπ)·Γ(ν/2)), with ν = 7.5.
    const Extended expected = std::tgamma((df + 1) / 2) / (std::sqrt(df * pi) * std::tgamma(df / 2));
    const tT_distribution d(df);
    EXPECT_NEAR(d.Density(0), expected, 1e-10L * expected);
    // Exact equality: the density at zero is exp(Log_normaliser), with no further factor.
    EXPECT_EQ(d.Density(0), std::exp(d.Log_normaliser));
}

TEST(T_distribution, MomentsByDegreesOfFreedom)
{
    // The mean exists only for df above 1 (error 1362 otherwise), the variance only for df above 2
    // (1363); the variance is ν/(ν-2), so df 3 gives 3 and df 10 gives 1.25.
    const tT_distribution cauchy(1);
    EXPECT_FALSE(cauchy.Has_mean());
    EXPECT_TRUE(Raises_argument_error([&] { cauchy.Mean(); }, 1362, ""));
    const tT_distribution df_2(2);
    EXPECT_TRUE(df_2.Has_mean());
    EXPECT_EQ(df_2.Mean(), 0);
    EXPECT_FALSE(df_2.Has_variance());
    EXPECT_TRUE(Raises_argument_error([&] { df_2.Variance(); }, 1363, ""));
    EXPECT_TRUE(Raises_argument_error([&] { df_2.Std_dev(); }, 1363, ""));
    EXPECT_EQ(tT_distribution(3).Variance(), 3);
    EXPECT_NEAR(tT_distribution(10).Std_dev(), std::sqrt(1.25L), 1e-18L);
}

TEST(T_distribution, QuantilesAgreeWithBoost)
{
    for (Extended df : {0.5L, 1.0L, 2.5L, 10.0L, 19.0L}) {
        const tT_distribution d(df);
        const boost::math::students_t_distribution<long double> reference(df);
        // The tolerance is relative, plus 1e-11 absolute for quantiles near zero.
        for (Extended p : {0.025L, 0.3L, 0.975L})
            EXPECT_NEAR(d.Quantile(p), quantile(reference, p), 1e-9L * std::fabs(quantile(reference, p)) + 1e-11L)
                << "df " << static_cast<double>(df) << " p " << static_cast<double>(p);
    }
}

TEST(T_distribution, SamplerConstant)
{
    // For df 1 the bound is 1. For df 0.5 it is 0.5, and a gamma source with shape df/2 = 0.25 and
    // rate 1 is set up.
    EXPECT_EQ(tT_distribution(1).Rou_bound, 1);
    const tT_distribution half(0.5L);
    EXPECT_EQ(half.Rou_bound, 0.5L);
    EXPECT_EQ(half.Gamma_source->Shape, 0.25L);
    EXPECT_EQ(half.Gamma_source->Rate, 1);
    // The bound is the maximum of |x| (1 + x²/Df)^(-(Df+1)/4).
    for (Extended df : {1.5L, 4.0L, 25.0L, 6000.0L}) {
        Extended highest = 0;
        for (Extended x = 0; x < 20; x += 1e-4L)
            highest = std::max(highest, x * std::pow(1 + x * x / df, -(df + 1) / 4));
        EXPECT_NEAR(tT_distribution(df).Rou_bound, highest, 1e-8L) << "df " << static_cast<double>(df);
    }
}

TEST(T_distribution, GammaSourceKeepsItsShapeForDfAboveOne)
{
    // Setting df 4 leaves the shape at 0.25; setting 0.8 updates it to 0.4 = df/2.
    tT_distribution d(0.5L);
    d.Set_parameters(4, 0, 0);
    EXPECT_EQ(d.Gamma_source->Shape, 0.25L);
    d.Set_parameters(0.8L, 0, 0);
    EXPECT_EQ(d.Gamma_source->Shape, 0.4L);
}

TEST(T_distribution, BeyondTheSupportAndTheNormalRange)
{
    const tT_distribution d(5);
    EXPECT_EQ(d.Density(3e9L), 0);
    EXPECT_EQ(d.Cdf(-3e9L), 0);
    EXPECT_EQ(d.Cdf(3e9L), 1);
    // df 2000 takes the normal form, so x = 1e5 hits the same range error 1361 as the normal
    // distribution.
    EXPECT_TRUE(Raises_argument_error([] { tT_distribution(2000).Cdf(1e5L); }, 1361, ""));
}

struct Rejected_case {
    const char* name;
    Extended df;
    int identifier;
    const char* message;
};

class T_rejected : public testing::TestWithParam<Rejected_case> {};

TEST_P(T_rejected, BoundsAreExclusive)
{
    const Rejected_case& c = GetParam();
    // Both construction and Set_parameters must reject, and a rejected Set_parameters leaves Df at
    // 5.
    EXPECT_TRUE(Raises_argument_error([&] { tT_distribution{c.df}; }, c.identifier, c.message));
    tT_distribution existing(5);
    EXPECT_TRUE(Raises_argument_error([&] { existing.Set_parameters(c.df, 0, 0); }, c.identifier, c.message));
    EXPECT_EQ(existing.Df, 5);
}

// Zero and negative df give 1301 with the lower bound "0"; df at or beyond 2147483647 gives 1303.
INSTANTIATE_TEST_SUITE_P(Parameters, T_rejected,
                         testing::Values(Rejected_case{"zero", 0, 1301, "0"}, Rejected_case{"negative", -1, 1301, "0"},
                                         Rejected_case{"at_bound", 2147483647, 1303, "2147483647"},
                                         Rejected_case{"far_above", 5e9L, 1303, "2147483647"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Sampler_case {
    const char* name;
    Extended df;
};

class T_sampler : public testing::TestWithParam<Sampler_case> {};

TEST_P(T_sampler, DistributionOfManyDraws)
{
    const Extended df = GetParam().df;
    const tT_distribution d(df);
    const auto s = distrib_test::Draw(d, 100000);
    const boost::math::students_t_distribution<long double> reference(df);
    std::vector<Extended> points;
    // The check points are Boost quantiles, so the exact CDF at each is a known probability from
    // 0.03 to 0.97.
    for (Extended p : {0.03L, 0.25L, 0.5L, 0.8L, 0.97L}) points.push_back(quantile(reference, p));
    EXPECT_LT(distrib_test::Cdf_distance(s, [&](Extended x) { return cdf(reference, x); }, points), 0.007L);
    // The variance is checked only for df above 4: below that the fourth moment is infinite, and
    // the sample variance settles too slowly for a 5% tolerance.
    if (df > 4) {
        EXPECT_NEAR(s.variance, d.Variance(), 0.05L * d.Variance());
    }
}

INSTANTIATE_TEST_SUITE_P(DegreesOfFreedom, T_sampler,
                         testing::Values(Sampler_case{"half", 0.5L}, Sampler_case{"cauchy", 1}, Sampler_case{"df_1_5", 1.5L},
                                         Sampler_case{"polar_3", 3}, Sampler_case{"df_7", 7}, Sampler_case{"df_40", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

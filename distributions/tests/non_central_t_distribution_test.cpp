// Noncentral t distribution against Boost.Math, its identities and closed forms.

#include "argument_error_matchers.h"
#include "distrib.h"
#include "non_central_t_internal.h"
#include "sampler_checks.h"

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;
using Reference = boost::math::non_central_t_distribution<long double>;

// π to about 20 digits, used for the closed-form central t density at 0.
constexpr Extended pi = 3.1415926535897932385L;

// The tolerance is absolute and set per case, because the accuracy depends on where the Poisson
// weights centre.
struct Nct_case {
    const char* name;
    Extended df;
    Extended delta;
    Extended t;
    Extended tolerance; // absolute
};

class Nct_point : public testing::TestWithParam<Nct_case> {};

TEST_P(Nct_point, DensityAndCdfAgreeWithBoost)
{
    const Nct_case& c = GetParam();
    const tNon_central_t_distribution d(c.df, c.delta);
    const Reference reference(c.df, c.delta);
    const Extended density = pdf(reference, c.t);
    const Extended cdf_value = cdf(reference, c.t);
    EXPECT_NEAR(d.Cdf(c.t), cdf_value, c.tolerance);
    // Cdf and density share the same absolute tolerance.
    EXPECT_NEAR(d.Density(c.t), density, c.tolerance);
}

// Near Delta = 0 the series is good to a few 1e-12. Where the Poisson weights
// centre on a larger index, the error of Ln_gamma there (up to 1e-10) scales
// all weights alike and sets the accuracy.
INSTANTIATE_TEST_SUITE_P(
    Points, Nct_point,
    testing::Values(Nct_case{"df10_d1_t1_5", 10, 1, 1.5L, 5e-12L}, Nct_case{"df10_d1_t2", 10, 1, 2, 5e-12L},
                    Nct_case{"df5_dm1_3_t1_5", 5, -1.3L, 1.5L, 5e-12L}, Nct_case{"df5_dm1_3_t2", 5, -1.3L, 2, 5e-12L},
                    Nct_case{"df3_d0_5_negative_t", 3, 0.5L, -2, 5e-12L},
                    Nct_case{"df19_dm8_9_centre", 19, -8.9L, -10, 1.5e-10L},
                    Nct_case{"df19_dm8_9_lower", 19, -8.9L, -13.5L, 1.5e-10L},
                    Nct_case{"df19_dm8_9_upper", 19, -8.9L, -6, 1.5e-10L},
                    Nct_case{"df40_d25_t30", 40, 25, 30, 1.5e-10L},
                    Nct_case{"fractional_df", 2.5L, 3, 1, 1.5e-10L},
                    Nct_case{"df100_d40", 100, 40, 45, 1.5e-10L},
                    Nct_case{"df1000_dm40", 1000, -40, -38, 1.5e-10L},
                    Nct_case{"df50_d100_many_terms", 50, 100, 101.5L, 1.5e-10L},
                    Nct_case{"small_delta", 7, 1e-6L, 0.8L, 5e-12L},
                    Nct_case{"df_below_one", 0.7L, 2, 5, 1.5e-10L},
                    Nct_case{"huge_df", 1e7L, 3, 2.5L, 1.5e-10L}),
    [](const auto& info) { return std::string(info.param.name); });

struct Indices_case {
    const char* name;
    Extended delta;
    std::int64_t k;
    std::int64_t kmin;
};

class Nct_series_indices : public testing::TestWithParam<Indices_case> {};

TEST_P(Nct_series_indices, StartAtTheRoundedMeanAndStopEightDeviationsBelow)
{
    const Indices_case& c = GetParam();
    // The function takes Δ²/2, not Δ. For Δ = 20 that is 200: k = 200, and kmin = 86 lies 8·√200 ≈
    // 113 below. For Δ = 100, 5000 gives kmin 4434.
    const Series_indices indices = Non_central_t_series_indices(c.delta * c.delta / 2);
    EXPECT_EQ(indices.k, c.k);
    EXPECT_EQ(indices.kmin, c.kmin);
}

// Halfway values of Delta²/2 (0.5, 4.5, 12.5) go to the even neighbour.
INSTANTIATE_TEST_SUITE_P(
    Deltas, Nct_series_indices,
    testing::Values(Indices_case{"delta_1_tie_down_to_0", 1, 0, 0}, Indices_case{"delta_3_tie_down_to_4", 3, 4, 0},
                    Indices_case{"delta_5_tie_down_to_12", 5, 12, 0}, Indices_case{"delta_2_whole", 2, 2, 0},
                    Indices_case{"delta_tiny", 1e-11L, 0, 0}, Indices_case{"delta_20_kmin_above_0", 20, 200, 86},
                    Indices_case{"delta_100", 100, 5000, 4434}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Non_central_t_distribution, CdfAndDensityAtZero)
{
    // The default Boost normal is the standard one, mean 0 and deviation 1.
    const boost::math::normal_distribution<long double> normal;
    // Delta = 20 puts kmin above 0: the density at 0 is still the k = 0 term.
    for (Extended delta : {-2.5L, 1.0L, 8.9L, -20.0L}) {
        const tNon_central_t_distribution d(9, delta);
        // At t = 0 the CDF is Φ(-δ), about 0.159 for δ = 1.
        EXPECT_NEAR(d.Cdf(0), cdf(normal, -delta), 1e-11L) << "delta " << static_cast<double>(delta);
        // central is the 9-df central t density at 0, Γ(5)/(√(9π)·Γ(4.5)) ≈ 0.388; e^(-δ²/2)
        // scales it to the noncentral value.
        const Extended central = std::tgamma(5.0L) / (std::sqrt(9 * pi) * std::tgamma(4.5L));
        const Extended expected = std::exp(-delta * delta / 2) * central;
        EXPECT_NEAR(d.Density(0), expected, 1e-10L * expected) << "delta " << static_cast<double>(delta);
    }
}

TEST(Non_central_t_distribution, Reflection)
{
    const tNon_central_t_distribution positive(6.5L, 1), negative(6.5L, -1);
    for (Extended t : {-3.0L, -0.4L, 0.0L, 1.7L, 12.0L}) {
        // T with -δ has the law of -T with δ, so F(t; -δ) = 1 - F(-t; δ). The densities must match
        // exactly.
        EXPECT_NEAR(negative.Cdf(t), 1 - positive.Cdf(-t), 1e-18L) << "t " << static_cast<double>(t);
        EXPECT_EQ(negative.Density(t), positive.Density(-t));
    }
}

TEST(Non_central_t_distribution, NoncentralityWithinToleranceOfZeroIsTheCentralT)
{
    const tT_distribution central(8);
    for (Extended delta : {0.0L, 4e-12L, -4e-12L}) {
        const tNon_central_t_distribution d(8, delta);
        for (Extended t : {-2.0L, 0.5L}) {
            // Exact equality with the central t shows that |δ| up to 4e-12 gives the central
            // results.
            EXPECT_EQ(d.Cdf(t), central.Cdf(t));
            EXPECT_EQ(d.Density(t), central.Density(t));
        }
    }
}

TEST(Non_central_t_distribution, QuantilesAgreeWithBoostAndInvertTheCdf)
{
    struct Case {
        Extended df, delta, p;
    };
    for (const Case& c : {Case{19, -8.9L, 0.025L}, Case{19, -8.9L, 0.975L}, Case{4, 1.5L, 0.5L},
                          Case{2.5L, 3, 0.9L}, Case{99, -25, 0.025L}, Case{999, 40, 0.975L},
                          Case{1.5L, -2, 0.3L}}) {
        const tNon_central_t_distribution d(c.df, c.delta);
        const Extended expected = quantile(Reference(c.df, c.delta), c.p);
        const Extended q = d.Quantile(c.p);
        EXPECT_NEAR(q, expected, 1e-9L * std::fabs(expected))
            << "df " << static_cast<double>(c.df) << " delta " << static_cast<double>(c.delta);
        // Besides matching Boost within 1e-9 relative, the quantile must reproduce p through Cdf
        // within 1e-11.
        EXPECT_NEAR(d.Cdf(q), c.p, 1e-11L);
    }
}

// The quantile search takes Cdf and Density at one point from one shared
// preparation; it must give exactly what the two separate calls give, on
// every path (central hand-over, t = 0, beyond the support, reflection).
TEST(Non_central_t_distribution, SharedCdfAndDensityEqualTheSeparateCalls)
{
    struct Case {
        Extended df, delta, t;
    };
    // The cases reach each path named above: δ = 4e-12 for the central hand-over, t = 0 with both
    // signs of δ, t = ±3e9 beyond the support, and negative δ for reflection.
    for (const Case& c : {Case{19, -8.9L, -10}, Case{19, -8.9L, 3}, Case{4, 1.5L, -2}, Case{4, 1.5L, 2},
                          Case{7, 4e-12L, 0.8L}, Case{9, 2.5L, 0}, Case{9, -2.5L, 0}, Case{3, 1, 3e9L},
                          Case{3, -1, -3e9L}, Case{999, 40, 41}, Case{0.7L, 2, 5}, Case{2.5L, -3, 1e-3L},
                          Case{50, 100, 101.5L}}) {
        const tNon_central_t_distribution d(c.df, c.delta);
        // Both outputs start at -1, so a path that leaves either one unset fails the comparison.
        Extended cdf_value = -1, density = -1;
        Non_central_t_cdf_and_density(d, c.t, cdf_value, density);
        EXPECT_EQ(cdf_value, d.Cdf(c.t)) << "df " << static_cast<double>(c.df) << " delta "
                                         << static_cast<double>(c.delta) << " t " << static_cast<double>(c.t);
        EXPECT_EQ(density, d.Density(c.t)) << "df " << static_cast<double>(c.df) << " delta "
                                           << static_cast<double>(c.delta) << " t " << static_cast<double>(c.t);
    }
}

TEST(Non_central_t_distribution, SharedCdfAndDensityFailLikeTheSeparateCalls)
{
    Extended cdf_value, density;
    // δ = 70000 gives Δ²/2 = 2.45e9, past the range of the series indices.
    const tNon_central_t_distribution beyond_series(5, 70000);
    EXPECT_TRUE(
        Raises_argument_error([&] { Non_central_t_cdf_and_density(beyond_series, 1, cdf_value, density); }, 1361, ""));
    const tNon_central_t_distribution d(5, 1);
    // NaN t raises EInvalid_operation from the shared call, as it does from Cdf.
    EXPECT_THROW(Non_central_t_cdf_and_density(d, std::numeric_limits<Extended>::quiet_NaN(), cdf_value, density), EInvalid_operation);
}

TEST(Non_central_t_distribution, ReusedObjectGivesTheSameQuantilesAsFreshOnes)
{
    // The confidence-limit search creates the object with delta 1 and then
    // moves delta; nothing may carry over from one setting to the next.
    tNon_central_t_distribution moving(19, 1);
    // δ changes sign and size, then jumps to 35, so any state kept from one setting would show.
    // Each quantile must equal a fresh object's exactly.
    for (Extended delta : {1.0L, 2.0L, -1.0L, -2.0L, -1.5L, -1.75L, 35.0L}) {
        moving.Set_parameters(19, delta, 0);
        for (Extended p : {0.025L, 0.975L})
            EXPECT_EQ(moving.Quantile(p), tNon_central_t_distribution(19, delta).Quantile(p));
    }
}

TEST(Non_central_t_distribution, MomentsAgreeWithBoost)
{
    for (Extended df : {1.5L, 3.0L, 19.0L, 250.0L}) {
        const tNon_central_t_distribution d(df, -2.5L);
        const Reference reference(df, -2.5L);
        EXPECT_NEAR(d.Mean(), mean(reference), 1e-9L * std::fabs(mean(reference)));
        // The variance is compared only for df > 2, where it exists; the mean exists at every df
        // of the list.
        if (df > 2) {
            EXPECT_NEAR(d.Variance(), variance(reference), 1e-8L * variance(reference));
        }
    }
}

TEST(Non_central_t_distribution, MomentsByDegreesOfFreedom)
{
    const tNon_central_t_distribution df_1(1, 2), df_2(2, 2);
    // df 1 has no mean and df 2 no variance, and asking for either raises an argument error.
    // Std_dev fails with the same identifier as Variance.
    EXPECT_FALSE(df_1.Has_mean());
    EXPECT_TRUE(Raises_argument_error([&] { df_1.Mean(); }, 1362, ""));
    EXPECT_TRUE(df_2.Has_mean());
    EXPECT_FALSE(df_2.Has_variance());
    EXPECT_TRUE(Raises_argument_error([&] { df_2.Variance(); }, 1363, ""));
    EXPECT_TRUE(Raises_argument_error([&] { df_2.Std_dev(); }, 1363, ""));
}

TEST(Non_central_t_distribution, BeyondTheSupport)
{
    const tNon_central_t_distribution d(5, 2);
    // Outside the support the CDF is exactly 0 or 1 and the density 0; Quantile(0) returns
    // -Infinite_bound.
    EXPECT_EQ(d.Cdf(-3e9L), 0);
    EXPECT_EQ(d.Cdf(3e9L), 1);
    EXPECT_EQ(d.Density(3e9L), 0);
    EXPECT_EQ(d.Density(-3e9L), 0);
    EXPECT_EQ(d.Quantile(0), -Infinite_bound);
}

TEST(Non_central_t_distribution, NoncentralityBeyondTheSeriesRange)
{
    // Delta²/2 above Infinite_bound: the series indices would leave their range.
    const tNon_central_t_distribution d(5, 70000);
    EXPECT_TRUE(Raises_argument_error([&] { d.Cdf(70000); }, 1361, ""));
    EXPECT_TRUE(Raises_argument_error([&] { d.Density(70000); }, 1361, ""));
    // Just inside the range the series runs (some 10^5 terms) and ends.
    const tNon_central_t_distribution inside(5, 65535);
    // 65535²/2 = 2147450880 stays inside the range. The point 1.2·65535 ≈ 78642 lies above δ, so
    // the CDF exceeds 0.5.
    const Extended value = inside.Cdf(65535 * 1.2L);
    EXPECT_GT(value, 0.5L);
    EXPECT_LE(value, 1);
}

TEST(Non_central_t_distribution, ProbabilitiesStayInTheUnitInterval)
{
    // Far out the rounding of the weights could carry the sum past 1.
    for (Extended t : {1e3L, 1e6L, 2e9L}) {
        const Extended value = tNon_central_t_distribution(19, 8.9L).Cdf(t);
        // Far out, the summed weights must still not carry the CDF past 1.
        EXPECT_LE(value, 1);
        EXPECT_GT(value, 0.99L);
    }
}

struct Rejected_case {
    const char* name;
    Extended df;
    Extended delta;
    int identifier;
    const char* message;
};

class Nct_rejected : public testing::TestWithParam<Rejected_case> {};

TEST_P(Nct_rejected, BoundsAreExclusiveAndTheOldParametersStay)
{
    const Rejected_case& c = GetParam();
    EXPECT_TRUE(Raises_argument_error([&] { tNon_central_t_distribution(c.df, c.delta); }, c.identifier, c.message));
    tNon_central_t_distribution existing(5, 2);
    EXPECT_TRUE(Raises_argument_error([&] { existing.Set_parameters(c.df, c.delta, 0); }, c.identifier, c.message));
    EXPECT_EQ(existing.Df, 5);
    EXPECT_EQ(existing.Delta, 2);
    // The held central t object is also left untouched by the rejected call.
    EXPECT_EQ(existing.Central_t->Df, 5);
}

INSTANTIATE_TEST_SUITE_P(
    Parameters, Nct_rejected,
    testing::Values(Rejected_case{"zero_df", 0, 1, 1301, "0"}, Rejected_case{"negative_df", -3, 1, 1301, "0"},
                    Rejected_case{"df_at_bound", 2147483647, 1, 1303, "2147483647"},
                    Rejected_case{"delta_at_lower_bound", 5, -2147483647, 1305, "-2147483647"},
                    Rejected_case{"delta_at_upper_bound", 5, 2147483647, 1307, "2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Non_central_t_distribution, RandomValuesFollowTheDistribution)
{
    const tNon_central_t_distribution d(6, 1.5L);
    // Only 3000 draws are used, so the bounds are loose. The law's standard deviation is about
    // 1.38, giving a standard error of about 0.025, so the 0.1 on the mean is roughly 4 of them.
    const auto s = distrib_test::Draw(d, 3000);
    const Reference reference(6, 1.5L);
    std::vector<Extended> points;
    for (Extended p : {0.1L, 0.5L, 0.9L}) points.push_back(quantile(reference, p));
    EXPECT_LT(distrib_test::Cdf_distance(s, [&](Extended x) { return cdf(reference, x); }, points), 0.03L);
    EXPECT_NEAR(s.mean, mean(reference), 0.1L);
}

} // namespace

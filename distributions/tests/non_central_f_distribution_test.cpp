// Noncentral F distribution against Boost.Math (long double) as the oracle,
// against the central F at noncentrality 0 and against the noncentral t for
// one numerator degree of freedom (F(1, m, delta²) is the law of T², T
// noncentral t with m degrees of freedom and noncentrality delta).

#include "boost_tail_comparison.h"
#include "distrib.h"
#include "non_central_f_internal.h"

#include <boost/math/distributions/non_central_f.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace distrib;
using Reference = boost::math::non_central_f_distribution<long double>;

struct Ncf_case {
    const char* name;
    Extended df1;
    Extended df2;
    Extended ncp;
    Extended x;
};

class Ncf_point : public testing::TestWithParam<Ncf_case> {};

TEST_P(Ncf_point, TailsAndDensityAgreeWithBoost)
{
    const Ncf_case& c = GetParam();
    // Boost's noncentral F takes (df1, df2, ncp) in the same order as the class under test.
    distrib_test::Expect_tails_and_density_as_boost(tNon_central_f_distribution(c.df1, c.df2, c.ncp),
                                                    Reference(c.df1, c.df2, c.ncp), c.x);
}

INSTANTIATE_TEST_SUITE_P(
    Points, Ncf_point,
    testing::Values(Ncf_case{"k4_n24_median", 4, 20, 5, 2.0869565217391304L}, Ncf_case{"df1_one", 1, 10, 9, 4},
                    Ncf_case{"df1_one_df2_one", 1, 1, 1, 1}, Ncf_case{"tiny_dfs", 0.5L, 3.5L, 0.2L, 0.01L},
                    Ncf_case{"far_upper", 4, 20, 10, 60}, Ncf_case{"far_lower_ncp300", 10, 30, 300, 0.5L},
                    Ncf_case{"ncp400_df2_5", 3, 5, 400, 100}, Ncf_case{"ncp800_centre", 4, 20, 800, 300},
                    Ncf_case{"ncp800_far_lower", 4, 20, 800, 20},
                    Ncf_case{"df60_df2_large_ncp300", 60, 10000, 300, 6},
                    Ncf_case{"df60_ncp500_far_lower", 60, 10000, 500, 1.2L},
                    Ncf_case{"df60_ncp500_far_upper", 60, 10000, 500, 30},
                    Ncf_case{"df2_large", 5, 10000, 50, 10}, Ncf_case{"df1_one_ncp800", 1, 10000, 800, 700},
                    Ncf_case{"whole_mu", 6, 12, 30, 4.5L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Non_central_f_distribution, OneNumeratorDegreeIsTheSquareOfTheNoncentralT)
{
    // P(F <= t²) = P(-t <= T <= t); the noncentral t is good to about 1e-10.
    for (Extended m : {5.0L, 23.0L, 400.0L})
        for (Extended delta : {0.5L, 2.25L, 6.0L}) {
            // The F law is built from δ², for example ncp 5.0625 at δ = 2.25. Its CDF at x² must
            // equal t.Cdf(x) - t.Cdf(-x).
            const tNon_central_f_distribution f(1, m, delta * delta);
            const tNon_central_t_distribution t(m, delta);
            for (Extended x : {0.5L, 2.0L, 7.5L})
                EXPECT_NEAR(f.Cdf(x * x), t.Cdf(x) - t.Cdf(-x), 3e-10L)
                    << "m " << static_cast<double>(m) << " delta " << static_cast<double>(delta) << " t "
                    << static_cast<double>(x);
        }
}

TEST(Non_central_f_distribution, NoncentralityZeroIsTheCentralF)
{
    const tNon_central_f_distribution d(4, 20, 0);
    const tF_distribution central(4, 20);
    for (Extended x : {0.25L, 2.0L, 40.0L}) {
        // At ncp 0 the CDF and upper tail must equal the central F exactly; only the density may
        // differ, by 1e-18 relative.
        EXPECT_EQ(d.Cdf(x), central.Cdf(x));
        EXPECT_EQ(d.Upper_tail(x), central.Upper_tail(x));
        EXPECT_NEAR(d.Density(x), central.Density(x), 1e-18L * central.Density(x));
    }
}

TEST(Non_central_f_distribution, TheOrigin)
{
    const tNon_central_f_distribution d(4, 20, 300);
    EXPECT_EQ(d.Cdf(0), 0);
    EXPECT_EQ(d.Upper_tail(0), 1);
    EXPECT_EQ(d.Density(0), 0);
    // With df1 = 2 the density at 0 is e^(-ncp/2), e^-1.5 ≈ 0.223 at ncp 3. With df1 = 1 the
    // density is unbounded at 0, so the origin lies outside the support.
    EXPECT_EQ(tNon_central_f_distribution(2, 20, 3).Density(0), std::exp(-1.5L));
    EXPECT_FALSE(tNon_central_f_distribution(1, 20, 3).In_support(0));
}

TEST(Non_central_f_distribution, MomentsAndQuantileAgreeWithBoost)
{
    const tNon_central_f_distribution d(4, 20, 12.5L);
    const Reference reference(4, 20, 12.5L);
    // The mean is (df2/(df2 - 2))·(df1 + ncp)/df1 = (20/18)(16.5/4) ≈ 4.583; the mean and variance
    // are held to 1e-15 and 1e-14 absolute.
    EXPECT_NEAR(d.Mean(), mean(reference), 1e-15L);
    EXPECT_NEAR(d.Variance(), variance(reference), 1e-14L);
    for (Extended p : {0.025L, 0.5L, 0.975L})
        EXPECT_NEAR(d.Quantile(p), quantile(reference, p), 1e-9L) << "p " << static_cast<double>(p);
}

TEST(Non_central_f_distribution, SlopeIsTheDerivativeOfTheUpperTailByTheNoncentrality)
{
    struct Point {
        Extended df1, df2, ncp, x;
    };
    for (const Point& p : {Point{4, 20, 5, 2}, Point{1, 30, 0.5L, 3}, Point{60, 1000, 400, 6}, Point{3, 8, 0, 1}}) {
        // The Beta argument is computed once and fed to both the tail and the slope, so both see
        // the same rounding.
        const Beta_argument v = F_beta_argument(p.x, p.df1, p.df2);
        // The step is 1e-4 times the noncentrality but never below 1e-4: h = 0.04 at ncp 400, h =
        // 1e-4 at ncp 0.
        const Extended h = 1e-4L * std::max(p.ncp, 1.0L);
        const Extended above = Non_central_f_tail(v, p.df1, p.df2, p.ncp + h, true);
        // The lower point is clamped at 0. At ncp 0 the divisor is then h rather than 2h, making
        // the difference one-sided.
        const Extended below = Non_central_f_tail(v, p.df1, p.df2, std::max(p.ncp - h, 0.0L), true);
        const Extended difference = (above - below) / (p.ncp + h - std::max(p.ncp - h, 0.0L));
        const Extended slope = Non_central_f_slope(v, p.df1, p.df2, p.ncp);
        // A central difference is good to about h², a one-sided one (at 0) to h.
        EXPECT_NEAR(slope, difference, (p.ncp > 0 ? 1e-6L : 1e-3L) * slope) << "ncp " << static_cast<double>(p.ncp);
    }
}

} // namespace

// Noncentral chi-square distribution against Boost.Math (long double) as the
// oracle, and against the central law at noncentrality 0.

#include "boost_tail_comparison.h"
#include "distrib.h"

#include <boost/math/distributions/non_central_chi_squared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace distrib;

// df and ncp define the law; x is the point where both tails and the density are compared.
struct Ncx_case {
    const char* name;
    Extended df;
    Extended ncp;
    Extended x;
};

class Ncx_point : public testing::TestWithParam<Ncx_case> {};

TEST_P(Ncx_point, TailsAndDensityAgreeWithBoost)
{
    const Ncx_case& c = GetParam();
    // The shared helper compares both tails and the density with Boost at c.x; Boost takes (df,
    // ncp) in the same order.
    distrib_test::Expect_tails_and_density_as_boost(
        tNon_central_chi_square_distribution(c.df, c.ncp),
        boost::math::non_central_chi_squared_distribution<long double>(c.df, c.ncp), c.x);
}

// Noncentralities in the hundreds put the Poisson mode far from 0; the far
// tails (1e-13 and below) test that each tail is summed directly.
INSTANTIATE_TEST_SUITE_P(
    Points, Ncx_point,
    testing::Values(Ncx_case{"small_ncp", 3, 0.25L, 2}, Ncx_case{"df3_ncp10_lower", 3, 10, 2},
                    Ncx_case{"df3_ncp10_upper", 3, 10, 60}, Ncx_case{"ncp300_far_lower", 5, 300, 150},
                    Ncx_case{"ncp300_far_upper", 5, 300, 600}, Ncx_case{"df60_ncp500", 60, 500, 400},
                    Ncx_case{"df1_ncp800_far_upper", 1, 800, 1200}, Ncx_case{"df_below_one", 0.7L, 2, 0.5L},
                    Ncx_case{"whole_mu", 4, 40, 41.5L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Non_central_chi_square_distribution, NoncentralityZeroIsTheCentralLaw)
{
    for (Extended df : {1.0L, 4.0L, 60.0L}) {
        const tNon_central_chi_square_distribution d(df, 0);
        const tChi_square_distribution central(df);
        for (Extended x : {0.5L, 4.0L, 75.0L}) {
            // At ncp 0 the CDF and upper tail must equal the central chi-square bit for bit
            // (EXPECT_EQ). Only the density is allowed a 1e-18 relative difference.
            EXPECT_EQ(d.Cdf(x), central.Cdf(x));
            EXPECT_EQ(d.Upper_tail(x), central.Upper_tail(x));
            EXPECT_NEAR(d.Density(x), central.Density(x), 1e-18L * central.Density(x));
        }
    }
}

TEST(Non_central_chi_square_distribution, TheOriginAndTheQuantile)
{
    // With df 2 the density at 0 is the Poisson weight e^(-ncp/2) times the central df-2 density
    // 1/2, about 0.1116 at ncp 3. With df 4 every term is 0 at the origin.
    EXPECT_EQ(tNon_central_chi_square_distribution(2, 3).Density(0), std::exp(-1.5L) / 2);
    EXPECT_EQ(tNon_central_chi_square_distribution(4, 3).Density(0), 0);
    const tNon_central_chi_square_distribution d(4, 250);
    EXPECT_EQ(d.Cdf(0), 0);
    // At x = 0 both tails are exact, 0 and 1, even with ncp 250.
    EXPECT_EQ(d.Upper_tail(0), 1);
    const boost::math::non_central_chi_squared_distribution<long double> reference(4, 250);
    // Quantiles must match Boost within 1e-9 absolute.
    for (Extended p : {0.025L, 0.5L, 0.975L})
        EXPECT_NEAR(d.Quantile(p), quantile(reference, p), 1e-9L) << "p " << static_cast<double>(p);
}

} // namespace

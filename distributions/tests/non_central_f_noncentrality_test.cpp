// The search for the noncentrality of an F distribution: round trips through
// the distribution function, its monotony, its zero answers and errors, and
// a published figure of the multivariate abnormality of a profile that needs
// it together with the chi-square distribution function.

#include "argument_error_matchers.h"
#include "distrib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;

struct Round_trip_case {
    const char* name;
    Extended df1;
    Extended df2;
    Extended ncp;
    Extended x;
};

class Noncentrality_round_trip : public testing::TestWithParam<Round_trip_case> {};

TEST_P(Noncentrality_round_trip, FindsTheNoncentralityThatGaveTheProbability)
{
    const Round_trip_case& c = GetParam();
    const Extended q = tNon_central_f_distribution(c.df1, c.df2, c.ncp).Cdf(c.x);
    const Extended found = Non_central_f_noncentrality(c.x, c.df1, c.df2, q);
    // q holds the rounding of the distribution function (about 1e-16
    // relative, in 1 - q where q is near 1); the search itself is tighter.
    EXPECT_NEAR(found, c.ncp, 1e-12L * c.ncp) << "q " << static_cast<double>(q);
}

// From a probability near 1 (upper tail 7e-4) to 1.4e-50, noncentralities
// from 1e-3 to 800.
INSTANTIATE_TEST_SUITE_P(
    Points, Noncentrality_round_trip,
    testing::Values(Round_trip_case{"k4_n24", 4, 20, 5, 2.0869565217391304L},
                    Round_trip_case{"far_lower_ncp300", 10, 30, 300, 0.5L},
                    Round_trip_case{"near_one_ncp500", 60, 10000, 500, 12},
                    Round_trip_case{"df60_df2_large", 60, 10000, 500, 9}, Round_trip_case{"df1_one", 1, 10, 9, 4},
                    Round_trip_case{"df1_one_ncp800", 1, 10000, 800, 700},
                    Round_trip_case{"df2_large", 5, 10000, 50, 10}, Round_trip_case{"ncp800_upper", 4, 20, 800, 400},
                    Round_trip_case{"small_ncp", 3, 8, 0.01L, 1.5L}, Round_trip_case{"tiny_ncp", 2, 3, 1e-3L, 0.1L},
                    Round_trip_case{"df_one_one", 1, 1, 40, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Non_central_f_noncentrality, ZeroWhereTheCentralLawGivesAtMostTheProbability)
{
    // F(4, 20) has P(F <= 0.5) of about 0.26.
    EXPECT_EQ(Non_central_f_noncentrality(0.5L, 4, 20, 0.5L), 0);
    EXPECT_EQ(Non_central_f_noncentrality(0.5L, 4, 20, 0.9L), 0);
    EXPECT_GT(Non_central_f_noncentrality(0.5L, 4, 20, 0.1L), 0);
    EXPECT_EQ(Non_central_f_noncentrality(0, 4, 20, 1e-9L), 0);
    EXPECT_EQ(Non_central_f_noncentrality(-3, 4, 20, 0.5L), 0);
    EXPECT_EQ(Non_central_f_noncentrality(3, 4, 20, 1), 0);
}

TEST(Non_central_f_noncentrality, FallsWithTheProbabilityAndRisesWithTheValue)
{
    const std::vector<Extended> probabilities = {1e-12L, 1e-6L, 0.01L, 0.1L, 0.3L, 0.5L, 0.7L, 0.9L, 0.99L};
    Extended previous = Infinite_bound;
    for (Extended q : probabilities) {
        const Extended ncp = Non_central_f_noncentrality(3, 4, 20, q);
        EXPECT_LT(ncp, previous) << "q " << static_cast<double>(q);
        previous = ncp;
    }
    previous = 0;
    for (Extended x : {1.5L, 2.0L, 4.0L, 16.0L, 64.0L}) {
        const Extended ncp = Non_central_f_noncentrality(x, 4, 20, 0.05L);
        EXPECT_GT(ncp, previous) << "x " << static_cast<double>(x);
        previous = ncp;
    }
}

TEST(Non_central_f_noncentrality, ArgumentErrors)
{
    EXPECT_TRUE(Raises_argument_error([] { return Non_central_f_noncentrality(3, 4, 20, 0); },
                                      Not_above_lower_bound, "0"));
    EXPECT_TRUE(Raises_argument_error([] { return Non_central_f_noncentrality(3, 4, 20, 1.5L); },
                                      Above_upper_bound, "1"));
    EXPECT_TRUE(Raises_argument_error([] { return Non_central_f_noncentrality(3, 4, 0, 0.5L); },
                                      Parameter_check_identifier(2, Check_kind::not_above_lower_bound), "0"));
    // Beyond the support the distribution function is 1 at every noncentrality.
    EXPECT_TRUE(Raises_argument_error([] { return Non_central_f_noncentrality(3e9L, 4, 20, 0.5L); },
                                      Quantile_not_bracketed, Message_text(Quantile_not_bracketed)));
    EXPECT_THROW(Non_central_f_noncentrality(std::numeric_limits<Extended>::quiet_NaN(), 4, 20, 0.5L), EInvalid_operation);
}

TEST(Profile_abnormality, PublishedPointEstimate)
{
    // A Mahalanobis index of 0.4 on k = 4 tests against n = 24 controls: the
    // abnormality estimate is about 0.995. The F value of the index, the
    // noncentrality that puts it at the median of the noncentral F, and one
    // minus the chi-square distribution function at that noncentrality over n.
    const Extended n = 24, k = 4, index = 0.4L;
    const Extended f0 = n * (n - k) * index / ((n - 1) * k);
    const Extended ncp = Non_central_f_noncentrality(f0, k, n - k, 0.5L);
    EXPECT_NEAR(tNon_central_f_distribution(k, n - k, ncp).Cdf(f0), 0.5L, 1e-15L);
    const Extended estimate = 1 - tChi_square_distribution(k).Cdf(ncp / n);
    EXPECT_NEAR(estimate, 0.995L, 5e-4L);
    // Four degrees of freedom have the closed form 1 - e^(-z/2) (1 + z/2).
    const Extended z = ncp / n;
    EXPECT_NEAR(estimate, std::exp(-z / 2) * (1 + z / 2), 1e-17L);
}

} // namespace

// Central chi-square and F distributions and the extended-precision gamma and
// beta functions behind them, against Boost.Math (long double) as the oracle.

#include "argument_error_matchers.h"
#include "boost_tail_comparison.h"
#include "distrib.h"
#include "extended_gamma_beta.h"

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/fisher_f.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

using namespace distrib;
using distrib_test::Expect_tails_and_density_as_boost;
using distrib_test::Near_relative;
using distrib_test::Raises_argument_error;

// Compares against Boost's lgamma from a subnormal-range argument up to 1e5, then checks that the
// pole at 0 raises EInvalid_operation instead of returning an infinity.
TEST(Ln_gamma_extended, AgreesWithBoostToTheExtendedPrecision)
{
    // Both sides of the switch to Stirling's series at 16, and far out.
    for (Extended x : {1e-300L, 1e-9L, 0.5L, 1.0L, 1.5L, 2.0L, 3.25L, 15.75L, 16.0L, 16.25L, 100.5L, 1e5L}) {
        const Extended reference = boost::math::lgamma(x);
        // The allowance has two parts. The absolute floor 4e-18 covers x = 1 and x = 2, where
        // lgamma is 0 and a purely relative bound would shrink to nothing. The eight long-double
        // epsilons, relative to the reference, dominate once the magnitude grows, as at x = 1e5.
        EXPECT_NEAR(Ln_gamma_extended(x), reference, 4e-18L + 8 * std::numeric_limits<Extended>::epsilon() *
                                                                  std::fabs(reference))
            << "x = " << static_cast<double>(x);
    }
    EXPECT_THROW(Ln_gamma_extended(0), EInvalid_operation);
}

// One chi-square point. The name becomes the gtest parameter suffix through the naming lambda, so
// it must be a valid identifier of letters, digits and underscores.
struct Chi_square_case {
    const char* name;
    Extended df;
    Extended x;
};

class Chi_square_point : public testing::TestWithParam<Chi_square_case> {};

TEST_P(Chi_square_point, TailsAndDensityAgreeWithBoost)
{
    const Chi_square_case& c = GetParam();
    // Our law and Boost's are built with the same df. Cdf, Upper_tail and Density at c.x must each
    // match to Relative_tolerance.
    Expect_tails_and_density_as_boost(tChi_square_distribution(c.df),
                                      boost::math::chi_squared_distribution<long double>(c.df), c.x);
}

// The far tails (down to 1e-50) test that each tail is computed directly.
INSTANTIATE_TEST_SUITE_P(
    Points, Chi_square_point,
    testing::Values(Chi_square_case{"df1_small_x", 1, 1e-6L}, Chi_square_case{"df1_centre", 1, 0.75L},
                    Chi_square_case{"df4_lower", 4, 0.2L}, Chi_square_case{"df4_upper", 4, 9.5L},
                    Chi_square_case{"df60_far_lower", 60, 10}, Chi_square_case{"df60_median", 60, 59.25L},
                    Chi_square_case{"df60_far_upper", 60, 150}, Chi_square_case{"df60_very_far_upper", 60, 400},
                    Chi_square_case{"fractional_df", 2.5L, 3}, Chi_square_case{"df_below_one", 0.3L, 0.5L},
                    Chi_square_case{"df500_either_side", 500, 501.5L}),
    [](const auto& info) { return std::string(info.param.name); });

// One F point; the name serves as the test suffix, as for Chi_square_case.
struct F_case {
    const char* name;
    Extended df1;
    Extended df2;
    Extended x;
};

class F_point : public testing::TestWithParam<F_case> {};

TEST_P(F_point, TailsAndDensityAgreeWithBoost)
{
    const F_case& c = GetParam();
    // Boost's fisher_f takes the same (numerator, denominator) order as tF_distribution.
    Expect_tails_and_density_as_boost(tF_distribution(c.df1, c.df2),
                                      boost::math::fisher_f_distribution<long double>(c.df1, c.df2), c.x);
}

// both_one_huge_x puts F(1, 1) far out in its heavy upper tail. fractional uses a denominator df
// below 1.
INSTANTIATE_TEST_SUITE_P(
    Points, F_point,
    testing::Values(F_case{"k4_n24", 4, 20, 2.0869565217391304L}, F_case{"df1_one", 1, 10, 4},
                    F_case{"df1_sixty_df2_large", 60, 10000, 1.2L}, F_case{"far_upper", 4, 20, 60},
                    F_case{"very_far_upper", 3, 200, 500}, F_case{"far_lower", 10, 30, 0.01L},
                    F_case{"df2_large", 5, 10000, 3}, F_case{"fractional", 2.5L, 0.7L, 3},
                    F_case{"both_one_huge_x", 1, 1, 1e8L}),
    [](const auto& info) { return std::string(info.param.name); });

// Both directions are checked: Quantile against Boost, and the probability read back at the
// returned x against p.
TEST(Chi_square_distribution, QuantileAgreesWithBoostToARelativeAccuracyAlsoInTheFarTails)
{
    // One degree of freedom puts the 1e-6 quantile at 1.6e-12, 0.3 the
    // 1e-13 quantile near 1e-90: an absolute stopping rule would miss both.
    for (Extended df : {0.3L, 1.0L, 4.0L, 17.5L, 60.0L}) {
        const tChi_square_distribution d(df);
        const boost::math::chi_squared_distribution<long double> reference(df);
        for (Extended p : {1e-13L, 1e-6L, 0.025L, 0.5L, 0.975L, 1 - 1e-6L, 1 - 1e-13L}) {
            const Extended x = d.Quantile(p);
            // The bound is relative to Boost's quantile, so a quantile near 1e-90 must match to
            // about 13 digits rather than merely be close to 0.
            EXPECT_TRUE(Near_relative(x, quantile(reference, p)))
                << "df " << static_cast<double>(df) << " p " << static_cast<double>(p);
            // The tail on p's own side is read back. For p = 1e-13, Cdf(x) must equal 1e-13 to 13
            // digits. Above one half, 1 - Upper_tail(x) exercises the directly computed upper
            // tail.
            EXPECT_TRUE(Near_relative(p > 0.5L ? 1 - d.Upper_tail(x) : d.Cdf(x), p));
        }
    }
    const tChi_square_distribution d(3);
    // Quantile(0) gives the lower support end 0 exactly, and Quantile(1) gives Infinite_bound
    // rather than an infinity.
    EXPECT_EQ(d.Quantile(0), 0);
    EXPECT_EQ(d.Quantile(1), Infinite_bound);
    // Probabilities outside [0, 1] raise argument errors whose bound text names the violated end.
    EXPECT_TRUE(Raises_argument_error([&] { return d.Quantile(-0.5L); }, Below_lower_bound, "0"));
    EXPECT_TRUE(Raises_argument_error([&] { return d.Quantile(1.5L); }, Above_upper_bound, "1"));
}

TEST(Chi_square_and_F, TheOriginAndOutsideTheSupport)
{
    // Below 2 degrees of freedom (numerator for F) the density is unbounded at
    // 0, which then lies outside the support; at 2 it is the exponential's.
    EXPECT_FALSE(tChi_square_distribution(1).In_support(0));
    EXPECT_TRUE(tChi_square_distribution(2).In_support(0));
    // With 2 degrees of freedom the chi-square is exponential with rate 1/2, so the density at 0
    // is exactly 0.5.
    EXPECT_EQ(tChi_square_distribution(2).Density(0), 0.5L);
    EXPECT_EQ(tChi_square_distribution(5).Density(0), 0);
    // For a numerator df of 2, the F density at 0 is (2/d2)/B(1, d2/2), and B(1, d2/2) = 2/d2. The
    // value is therefore exactly 1 whatever the denominator.
    EXPECT_EQ(tF_distribution(2, 7).Density(0), 1);
    EXPECT_EQ(tF_distribution(3, 7).Density(0), 0);
    EXPECT_FALSE(tF_distribution(1, 7).In_support(0));
    const tChi_square_distribution chi(3);
    const tF_distribution f(1, 7);
    // x = 0 is at or below the lower end for both laws, like -1, so each gives Cdf 0 and
    // Upper_tail 1 exactly.
    for (Extended x : {-1.0L, 0.0L}) {
        EXPECT_EQ(chi.Cdf(x), 0);
        EXPECT_EQ(chi.Upper_tail(x), 1);
        EXPECT_EQ(f.Cdf(x), 0);
        EXPECT_EQ(f.Upper_tail(x), 1);
    }
    // 3e9 lies beyond Infinite_bound, whose text in the parameter errors below is 2147483647, so
    // the tails saturate to exactly 1 and 0.
    EXPECT_EQ(chi.Cdf(3e9L), 1);
    EXPECT_EQ(f.Upper_tail(3e9L), 0);
}

TEST(F_distribution, MomentsAgreeWithBoostWhereTheyExist)
{
    const tF_distribution d(3, 9);
    const boost::math::fisher_f_distribution<long double> reference(3, 9);
    // F(3, 9) has a mean because the denominator df exceeds 2, and a variance because it exceeds
    // 4.
    EXPECT_NEAR(d.Mean(), mean(reference), 1e-17L);
    EXPECT_NEAR(d.Variance(), variance(reference), 1e-17L);
    // The F mean needs a denominator df above 2, so 2 raises No_mean. The variance needs one above
    // 4, so 4 raises No_variance.
    EXPECT_TRUE(Raises_argument_error([] { return tF_distribution(3, 2).Mean(); }, No_mean, ""));
    EXPECT_TRUE(Raises_argument_error([] { return tF_distribution(3, 4).Variance(); }, No_variance, ""));
}

// construct builds the distribution and must throw. identifier combines the parameter's 1-based
// position with the check kind. bound_text is the bound expected in the message.
struct Parameter_error_case {
    const char* name;
    std::function<void()> construct;
    int identifier;
    const char* bound_text;
};

class Parameter_error : public testing::TestWithParam<Parameter_error_case> {};

TEST_P(Parameter_error, RaisesTheParametersIdentifierWithItsBound)
{
    const Parameter_error_case& c = GetParam();
    EXPECT_TRUE(Raises_argument_error(c.construct, c.identifier, c.bound_text));
}

// A noncentrality may be 0; below, the message names 0 as the bound.
INSTANTIATE_TEST_SUITE_P(
    Families, Parameter_error,
    testing::Values(
        Parameter_error_case{"chi_square_df_zero", [] { tChi_square_distribution d(0); },
                             Parameter_check_identifier(1, Check_kind::not_above_lower_bound), "0"},
        Parameter_error_case{"f_df2_negative", [] { tF_distribution d(3, -1); },
                             Parameter_check_identifier(2, Check_kind::not_above_lower_bound), "0"},
        Parameter_error_case{"f_df1_beyond_infinite_bound", [] { tF_distribution d(3e9L, 1); },
                             Parameter_check_identifier(1, Check_kind::not_below_upper_bound), "2147483647"},
        Parameter_error_case{"noncentral_chi_square_negative_ncp",
                             [] { tNon_central_chi_square_distribution d(3, -1e-9L); },
                             Parameter_check_identifier(2, Check_kind::not_above_lower_bound), "0"},
        Parameter_error_case{"noncentral_f_df2_zero", [] { tNon_central_f_distribution d(3, 0, 1); },
                             Parameter_check_identifier(2, Check_kind::not_above_lower_bound), "0"},
        Parameter_error_case{"noncentral_f_negative_ncp", [] { tNon_central_f_distribution d(3, 4, -0.5L); },
                             Parameter_check_identifier(3, Check_kind::not_above_lower_bound), "0"}),
    [](const auto& info) { return std::string(info.param.name); });

// A NaN argument or parameter raises EInvalid_operation instead of flowing through as a NaN
// result.
TEST(Chi_square_and_F, NotANumberIsAnInvalidOperation)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    EXPECT_THROW(tChi_square_distribution(4).Cdf(nan), EInvalid_operation);
    EXPECT_THROW(tF_distribution(4, 5).Upper_tail(nan), EInvalid_operation);
    // A NaN noncentrality is caught already in the constructor.
    EXPECT_THROW(tNon_central_f_distribution(4, 5, nan), EInvalid_operation);
}

} // namespace

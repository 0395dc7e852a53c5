// Log-gamma, incomplete gamma and beta, power and floor. Reference values from
// Boost.Math (long double) and from closed forms.

#include "argument_error_matchers.h"
#include "distrib.h"
#include "fp_checks.h"

#include <boost/math/special_functions/beta.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;

// The logarithm in line must give the C library's logl to the last bit, on
// both sides of the switch to the variant for arguments near 1.
TEST(Logarithm, InLineEqualsTheLibraryBitForBit)
{
    // same_bits compares only the first 10 bytes of the two results with memcmp, so a match means
    // identical bit patterns, down to the sign of a zero. Any bytes of an Extended object past the
    // tenth play no part in the comparison.
    const auto same_bits = [](Extended x) {
        const Extended ours = fp::Positive_log(x);
        const Extended library = std::log(x);
        return std::memcmp(&ours, &library, 10) == 0;
    };
    // The fixed points pair 0.71 and 1.29 with neighbours a hair outside them, so each value near
    // 1 is tried on both sides of its switch. The list also holds 1, 0.5, 2, a value far below
    // min(), and the smallest normal and largest finite Extended.
    for (Extended x : {1.0L, 0.71L, 1.29L, 0.7099999999999999L, 1.2900000000000001L, 0.5L, 2.0L, 1e-4950L,
                          std::numeric_limits<Extended>::min(), std::numeric_limits<Extended>::max()})
        EXPECT_TRUE(same_bits(x)) << "x = " << static_cast<double>(x);
    // The fixed seed 7 makes the 200000 checks the same on every run, so a mismatch can be
    // reproduced.
    std::mt19937_64 generator(7);
    // The range 0.6 to 1.4 covers both switch points, so random draws land on each side of them.
    std::uniform_real_distribution<Extended> near_one(0.6L, 1.4L);
    std::uniform_int_distribution<int> exponent(-200, 200);
    int differing = 0;
    for (int i = 0; i < 100000; ++i) {
        const Extended x = near_one(generator);
        if (!same_bits(x)) ++differing;
        // ldexp scales the same significand by a power of two from 2^-200 to 2^200, so the second
        // check takes x far from 1 with the same mantissa bits.
        if (!same_bits(std::ldexp(x, exponent(generator)))) ++differing;
    }
    // Counting mismatches and asserting once keeps a broken logarithm from printing up to 200000
    // failure messages.
    EXPECT_EQ(differing, 0);
}

class Ln_gamma_point : public testing::TestWithParam<Extended> {};

TEST_P(Ln_gamma_point, WithinTheSeriesAccuracy)
{
    const Extended x = GetParam();
    // The tolerance is absolute: the same 1e-10 applies at every x of the list.
    EXPECT_NEAR(Ln_gamma(x), boost::math::lgamma(x), 1e-10L) << "x = " << static_cast<double>(x);
}

// The points run from 0.001 up to 2147483647, the largest 32-bit signed integer.
INSTANTIATE_TEST_SUITE_P(Points, Ln_gamma_point,
                         testing::Values(0.001L, 0.1L, 0.5L, 1, 1.5L, 2, 3.25L, 10.5L, 41, 100.5L, 1000, 123456.75L,
                                         2147483647.0L));

// ln Γ(1) and ln Γ(2) are exactly 0, yet the expectations require about -4.6e-12 and -1.2e-11.
// They pin the series' own error, so a change that makes it more exact fails here too.
TEST(Ln_gamma, KnownSmallErrorsAtOneTwoAndHalf)
{
    EXPECT_NEAR(Ln_gamma(1), -4.6e-12L, 0.1e-12L);
    EXPECT_NEAR(Ln_gamma(2), -1.2e-11L, 0.1e-11L);
    // ln Γ(1/2) = ln √π ≈ 0.5724, allowed the same size of error.
    EXPECT_NEAR(Ln_gamma(0.5L), std::log(std::sqrt(3.14159265358979323846L)), 4e-12L);
}

TEST(Ln_gamma, ZeroIsADivisionByZero)
{
    // The two exceptions differ: zero gives EDivision_by_zero, a negative argument gives
    // EInvalid_operation.
    EXPECT_THROW(Ln_gamma(0), EDivision_by_zero);
    EXPECT_THROW(Ln_gamma(-10), EInvalid_operation);
}

// Incomplete_gamma takes (x, a), the upper limit first and the shape second; name becomes the
// generated test's name.
struct Gamma_case {
    const char* name;
    Extended x;
    Extended a;
};

class Incomplete_gamma_point : public testing::TestWithParam<Gamma_case> {};

TEST_P(Incomplete_gamma_point, AgreesWithBoost)
{
    const Gamma_case& c = GetParam();
    // Boost's gamma_p takes the shape first, the reverse of Incomplete_gamma(x, a).
    const Extended expected = boost::math::gamma_p(c.a, c.x);
    // gamma_p lies in [0, 1], so the max always yields 1 and the tolerance is 1e-10 absolute.
    EXPECT_NEAR(Incomplete_gamma(c.x, c.a), expected, 1e-10L * std::max(1.0L, expected));
}

// The names place the points on either side of x = a + 1, for example 10.999 just below 11 with a
// = 10, and 11 exactly on it.
INSTANTIATE_TEST_SUITE_P(
    Points, Incomplete_gamma_point,
    testing::Values(Gamma_case{"series_small_x", 0.01L, 0.5L}, Gamma_case{"series_tiny_x_small_shape", 4e-12L, 0.01L},
                    Gamma_case{"series_mid", 2.5L, 3}, Gamma_case{"series_limit_below_a_plus_1", 10.999L, 10},
                    Gamma_case{"fraction_at_a_plus_1", 11, 10}, Gamma_case{"fraction_far", 50, 3},
                    Gamma_case{"fraction_half_shape", 8, 0.5L}, Gamma_case{"large_shape_series", 95, 100},
                    Gamma_case{"large_shape_fraction", 530, 500}, Gamma_case{"shape_1e5", 1.01e5L, 1e5L}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Incomplete_gamma, ClosedForms)
{
    const Extended e = std::exp(1.0L);
    EXPECT_EQ(Incomplete_gamma(0, 0.5L), 0);
    EXPECT_EQ(Incomplete_gamma(0, 7), 0);
    // P(1, x) = 1 - e^-x, about 0.632 at x = 1.
    EXPECT_NEAR(Incomplete_gamma(1, 1), 1 - 1 / e, 1e-11L);                    // series branch
    // P(2, x) = 1 - e^-x (1 + x), which gives 1 - 4/e³ ≈ 0.801 at x = 3.
    EXPECT_NEAR(Incomplete_gamma(3, 2), 1 - 4 / (e * e * e), 1e-11L);          // fraction branch
    // P(1/2, z²/2) = erf(|z|/√2), the two-sided normal probability, about 0.95 at z = 1.96. The
    // value z = -2.5 checks that only z² enters.
    for (Extended z : {0.1L, 1.0L, 1.96L, 4.0L, -2.5L})
        EXPECT_NEAR(Incomplete_gamma(z * z / 2, 0.5L), boost::math::erf(std::fabs(z) / std::sqrt(2.0L)), 1e-11L);
}

// The tolerance of 1e-15 against a value of 2.26e-6 is a relative bound near 4e-10, so a result
// cut to 0 fails.
TEST(Incomplete_gamma, TinyArgumentIsNotCutToZero)
{
    // P(1/2, x) = erf(sqrt x), about 2.26e-6 at x = 4e-12.
    EXPECT_NEAR(Incomplete_gamma(4e-12L, 0.5L), boost::math::erf(std::sqrt(4e-12L)), 1e-15L);
}

struct Gamma_error_case {
    const char* name;
    Extended x;
    Extended a;
    int identifier;
    const char* message;
};

class Incomplete_gamma_error : public testing::TestWithParam<Gamma_error_case> {};

TEST_P(Incomplete_gamma_error, ChecksInOrder)
{
    const Gamma_error_case& c = GetParam();
    EXPECT_TRUE(Raises_argument_error([&] { Incomplete_gamma(c.x, c.a); }, c.identifier, c.message));
}

// The last two cases fix the order of the checks. With x = -1 and shape 0 the error for x wins.
// With x = 3e9 and shape -1 the huge-x error is raised before the shape is looked at.
INSTANTIATE_TEST_SUITE_P(
    Arguments, Incomplete_gamma_error,
    testing::Values(Gamma_error_case{"negative_x", -1, 2, 1302, "0"}, Gamma_error_case{"zero_shape", 1, 0, 1301, "0"},
                    Gamma_error_case{"huge_x", 3e9L, 1, 1361, ""}, Gamma_error_case{"huge_shape", 1, 3e9L, 1361, ""},
                    Gamma_error_case{"x_checked_before_shape", -1, 0, 1302, "0"},
                    Gamma_error_case{"huge_x_before_bad_shape", 3e9L, -1, 1361, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct Beta_case {
    const char* name;
    Extended x;
    Extended a;
    Extended b;
};

class Incomplete_beta_point : public testing::TestWithParam<Beta_case> {};

TEST_P(Incomplete_beta_point, AgreesWithBoost)
{
    const Beta_case& c = GetParam();
    // Boost's ibeta takes (a, b, x), the reverse of Incomplete_beta(x, a, b); the tolerance is
    // 2e-10 absolute.
    EXPECT_NEAR(Incomplete_beta(c.x, c.a, c.b), boost::math::ibeta(c.a, c.b, c.x), 2e-10L);
}

// "direct" and "reflected" share shapes 2.5 and 4 and differ only in x. "large_both" has I_0.5(a,
// a) = 0.5 exactly by symmetry.
INSTANTIATE_TEST_SUITE_P(
    Points, Incomplete_beta_point,
    testing::Values(Beta_case{"direct", 0.2L, 2.5L, 4}, Beta_case{"reflected", 0.9L, 2.5L, 4},
                    Beta_case{"half_b", 0.7L, 5, 0.5L}, Beta_case{"small_a", 0.001L, 0.5L, 9.5L},
                    Beta_case{"large_a", 0.8L, 40.5L, 9.5L}, Beta_case{"large_both", 0.5L, 1000, 1000},
                    Beta_case{"near_one", 0.999999L, 3, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Incomplete_beta, BinomialTailInBothBranches)
{
    // I_x(2, 3) = 1 - (1-x)^4 - 4x(1-x)^3.
    for (Extended x : {0.3L, 0.7L}) {
        // For a = 2 and b = 3, I_x is P(Binomial(4, x) ≥ 2). At x = 0.3 that is 1 - 0.2401 -
        // 0.4116 = 0.3483; at x = 0.7 it is 0.9163.
        const Extended expected = 1 - std::pow(1 - x, 4.0L) - 4 * x * std::pow(1 - x, 3.0L);
        EXPECT_NEAR(Incomplete_beta(x, 2, 3), expected, 1e-11L) << "x = " << static_cast<double>(x);
    }
}

TEST(Incomplete_beta, EndsOfTheUnitIntervalAndFaults)
{
    // x ≤ 0 returns exactly 0 and x ≥ 1 returns exactly 1 before the shapes are examined. So (-1,
    // -5, 0) and (7, 0, -1) pass without an error.
    EXPECT_EQ(Incomplete_beta(0, 2, 3), 0);
    EXPECT_EQ(Incomplete_beta(-1, -5, 0), 0);
    EXPECT_EQ(Incomplete_beta(1, 2, 3), 1);
    EXPECT_EQ(Incomplete_beta(7, 0, -1), 1);
    // Ln_gamma(0) faults inside; the fault becomes 1.
    EXPECT_EQ(Incomplete_beta(0.5L, 0, 2), 1);
    // A negative shape a = -1 inside (0, 1) also yields 1 instead of an exception.
    EXPECT_EQ(Incomplete_beta(0.5L, -1, 2), 1);
    // NaN fails both end comparisons and raises EInvalid_operation rather than mapping to 0 or 1.
    EXPECT_THROW(Incomplete_beta(std::numeric_limits<Extended>::quiet_NaN(), 1, 1), EInvalid_operation);
}

struct Power_case {
    const char* name;
    Extended x;
    Extended y;
    Extended expected;
};

class Power_point : public testing::TestWithParam<Power_case> {};

TEST_P(Power_point, Value)
{
    const Power_case& c = GetParam();
    // The tolerance is relative to |expected|. For expected 0 ("zero_to_positive") it is 0, so
    // that case must be exact.
    EXPECT_NEAR(Power(c.x, c.y), c.expected, 1e-17L * std::fabs(c.expected));
}

// 0^0 and (-3)^0 give 1, and a negative base works with a whole exponent, sign by parity: (-2)^3 =
// -8, (-2)^-3 = -0.125. 27^(1/3) must come within 3e-17 of 3 even though 1/3 is rounded.
INSTANTIATE_TEST_SUITE_P(
    Values, Power_point,
    testing::Values(Power_case{"zero_to_zero", 0, 0, 1}, Power_case{"any_to_zero", -3, 0, 1},
                    Power_case{"zero_to_positive", 0, 2.5L, 0}, Power_case{"whole", 3, 4, 81},
                    Power_case{"negative_base_odd", -2, 3, -8}, Power_case{"negative_base_negative_exponent", -2, -3, -0.125L},
                    Power_case{"fractional", 2, 0.5L, 1.41421356237309504880L},
                    Power_case{"large_whole", 2, 64, 18446744073709551616.0L},
                    Power_case{"near_one_third", 27, 1.0L / 3.0L, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Power, FaultsOfThePowerRoutine)
{
    // A negative base with a fractional exponent raises EInvalid_operation. A zero base with any
    // negative exponent, whole or not, raises EDivision_by_zero.
    EXPECT_THROW(Power(-2, 0.5L), EInvalid_operation);
    EXPECT_THROW(Power(0, -1), EDivision_by_zero);
    EXPECT_THROW(Power(0, -0.5L), EDivision_by_zero);
    EXPECT_THROW(Power(10, 5000), EOverflow);
    EXPECT_THROW(Power(10, 5000.5L), EOverflow);
    // Too large a result raises EOverflow for whole and fractional exponents alike; too small a
    // result returns 0.
    EXPECT_EQ(Power(10, -5000.5L), 0); // underflow is no fault
}

TEST(Floor, GreatestIntegerNotAbove)
{
    EXPECT_EQ(Floor(2.7L), 2);
    EXPECT_EQ(Floor(-2.2L), -3);
    // -0.0 floors to 0.
    EXPECT_EQ(Floor(-0.0L), 0);
    EXPECT_EQ(Floor(2147483647.5L), 2147483647);
    // -2147483648 is accepted; it is written -2147483647 - 1 because the literal 2147483648 does
    // not fit an int.
    EXPECT_EQ(Floor(-2147483648.0L), -2147483647 - 1);
    // Floor's result must fit a 32-bit signed int, so 2147483648 and -2147483648.5, whose floors
    // fall outside, raise EInvalid_operation.
    EXPECT_THROW(Floor(2147483648.0L), EInvalid_operation);
    EXPECT_THROW(Floor(-2147483648.5L), EInvalid_operation);
}

} // namespace

#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <quadmath.h>

#include "portable_math.h"

namespace {

using portable_math::Angle_of_slope;

// Judges each value against quad precision and counts those rounded the
// other way: a value may be the neighbour of the correctly rounded one only
// within the slack of the exact value relative to it.
struct Tally {
    double slack = 0x1p-64;
    int values = 0;
    int rounded_the_other_way = 0;

    bool Good(double value, __float128 exact)
    {
        const __float128 ulp = std::fabs(std::nextafter(value, std::numeric_limits<double>::infinity()) - value);
        const __float128 error = fabsq(static_cast<__float128>(value) - exact);
        ++values;
        rounded_the_other_way += error > ulp / 2;
        return error <= ulp / 2 + fabsq(exact) * static_cast<__float128>(slack);
    }
    bool Rounded_the_other_way_at_most(int per_thousand) const { return rounded_the_other_way <= values / 1000 * per_thousand; }
};

// The error in ulp of the result (for results in the normal range).
double Ulp_error(double value, __float128 exact)
{
    const double rounded = static_cast<double>(exact);
    const double ulp = std::nextafter(std::fabs(rounded), std::numeric_limits<double>::infinity()) - std::fabs(rounded);
    return static_cast<double>(fabsq(static_cast<__float128>(value) - exact)) / ulp;
}

std::vector<double> Slopes()
{
    std::vector<double> slopes;
    std::mt19937_64 random(20261217);
    // t statistics as the tests meet them, and every scale from 1e-20 to 1e20.
    std::normal_distribution<double> statistic(0.0, 3.0);
    std::uniform_real_distribution<double> exponent(-20.0, 20.0);
    for (int i = 0; i < 200'000; ++i) slopes.push_back(statistic(random));
    for (int i = 0; i < 200'000; ++i) slopes.push_back((i % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
    return slopes;
}

TEST(Portable_angle, WithinTheBoundOfTheExactValuesAndNearlyAlwaysCorrectlyRounded)
{
    Tally tally;
    for (const double t : Slopes()) {
        const portable_math::Angle a = Angle_of_slope(t);
        const __float128 theta = a.theta;
        ASSERT_TRUE(tally.Good(a.theta, atanq(t)) && tally.Good(a.sin, sinq(theta)) && tally.Good(a.cos, cosq(theta)))
            << "t = " << t;
    }
    EXPECT_TRUE(tally.Rounded_the_other_way_at_most(1)) << tally.rounded_the_other_way << " of " << tally.values;
}

TEST(Portable_angle, SpecialSlopesGiveTheCLibrarysValues)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    for (const double t : {0.0, -0.0, 1.0, -1.0, Inf, -Inf, std::numeric_limits<double>::denorm_min(),
                           -std::numeric_limits<double>::max(), 1e-300, 1e300}) {
        const portable_math::Angle a = Angle_of_slope(t);
        const double theta = std::atan(t);
        EXPECT_EQ(a.theta, theta) << t;
        EXPECT_EQ(std::signbit(a.theta), std::signbit(theta)) << t;
        EXPECT_EQ(a.sin, std::sin(theta)) << t;
        EXPECT_EQ(std::signbit(a.sin), std::signbit(std::sin(theta))) << t;
        EXPECT_EQ(a.cos, std::cos(theta)) << t;
    }
    const portable_math::Angle nan = Angle_of_slope(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(nan.theta) && std::isnan(nan.sin) && std::isnan(nan.cos));
}

TEST(Portable_exp, WithinHalfAnUlpAndAHundredth)
{
    std::mt19937_64 random(20261217);
    int values = 0;
    int rounded_the_other_way = 0;
    // The normal density's arguments, and the whole range with a normal result.
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{{-60, 0}, {-708, 709.7}, {-1e-3, 1e-3}}) {
        std::uniform_real_distribution<double> uniform(low, high);
        for (int i = 0; i < 200'000; ++i) {
            const double x = uniform(random);
            const double error = Ulp_error(portable_math::Exp(x), expq(x));
            ASSERT_LE(error, 0.51) << "x = " << x;
            rounded_the_other_way += error > 0.5;
            ++values;
        }
    }
    EXPECT_LT(rounded_the_other_way, values / 100);
}

TEST(Portable_exp, EndsOfTheRangeAndSpecialValuesGiveTheCLibrarysValues)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    for (const double x : {0.0, -0.0, 1.0, -1.0, 709.78, 709.79, 710.0, -745.0, -745.2, -746.0, Inf, -Inf, 1e-300,
                           std::numeric_limits<double>::denorm_min()})
        EXPECT_EQ(portable_math::Exp(x), std::exp(x)) << x;
    EXPECT_TRUE(std::isnan(portable_math::Exp(std::numeric_limits<double>::quiet_NaN())));
}

TEST(Portable_erfc, WithinAboutAnUlpOverItsRange)
{
    std::mt19937_64 random(20261217);
    // Phi's arguments of the Bayesian tests (z / sqrt 2 for z within 8 SD),
    // erf's series near 0, and the tail down to the end of the normal range.
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{{-6, 6}, {-0.5, 0.5}, {0.4, 26.5}}) {
        std::uniform_real_distribution<double> uniform(low, high);
        for (int i = 0; i < 200'000; ++i) {
            const double x = uniform(random);
            ASSERT_LE(Ulp_error(portable_math::Erfc(x), erfcq(x)), 1.1) << "x = " << x;
        }
    }
}

TEST(Portable_erfc, EndsOfTheRangeAndSpecialValues)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    for (const auto& [x, expected] : std::vector<std::pair<double, double>>{
             {0.0, 1.0}, {-0.0, 1.0}, {Inf, 0.0}, {-Inf, 2.0}, {-6.0, 2.0}, {-30.0, 2.0}, {27.3, 0.0}, {40.0, 0.0}})
        EXPECT_EQ(portable_math::Erfc(x), expected) << x;
    EXPECT_TRUE(std::isnan(portable_math::Erfc(std::numeric_limits<double>::quiet_NaN())));
    // Below the normal range the result keeps what a subnormal can hold.
    for (const double x : {26.6, 27.0, 27.2})
        EXPECT_LE(std::fabs(portable_math::Erfc(x) - static_cast<double>(erfcq(x))),
                  2 * std::numeric_limits<double>::denorm_min()) << x;
}

TEST(Portable_log, WithinTheBoundAndMostlyCorrectlyRoundedAndPowFollows)
{
    std::mt19937_64 random(20261217);
    Tally tally{0x1p-60};
    // Uniform draws as the random variates take their logarithm, and every scale.
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_real_distribution<double> exponent(-300.0, 300.0);
    for (int i = 0; i < 200'000; ++i) {
        const double u = unit(random);
        const double x = std::pow(10.0, exponent(random));
        ASSERT_TRUE(tally.Good(portable_math::Log(u), logq(u))) << "u = " << u;
        ASSERT_TRUE(tally.Good(portable_math::Log(x), logq(x))) << "x = " << x;
        // A gamma variate's power of a uniform draw, 1 <= y <= 2.
        const double y = 1 + unit(random);
        ASSERT_LE(Ulp_error(portable_math::Pow(u, y), powq(u, y)), 1 + 2 * std::fabs(y * std::log(u)));
    }
    EXPECT_TRUE(tally.Rounded_the_other_way_at_most(10)) << tally.rounded_the_other_way << " of " << tally.values;
    EXPECT_EQ(portable_math::Log(1.0), 0.0);
    EXPECT_EQ(portable_math::Log(0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(portable_math::Log(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(portable_math::Log(-1.0)));
    EXPECT_EQ(portable_math::Log(std::numeric_limits<double>::denorm_min()), std::log(std::numeric_limits<double>::denorm_min()));
}

} // namespace

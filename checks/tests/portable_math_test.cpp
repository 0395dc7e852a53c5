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
// within 2^-64 of the exact value relative to it.
struct Tally {
    int values = 0;
    int rounded_the_other_way = 0;

    bool Good(double value, __float128 exact)
    {
        const __float128 ulp = std::fabs(std::nextafter(value, std::numeric_limits<double>::infinity()) - value);
        const __float128 error = fabsq(static_cast<__float128>(value) - exact);
        ++values;
        rounded_the_other_way += error > ulp / 2;
        return error <= ulp / 2 + fabsq(exact) * static_cast<__float128>(0x1p-64);
    }
    bool Nearly_always_correctly_rounded() const { return rounded_the_other_way < values / 1000; }
};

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
    EXPECT_TRUE(tally.Nearly_always_correctly_rounded()) << tally.rounded_the_other_way << " of " << tally.values;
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

TEST(Portable_exp, WithinTheBoundOfTheExactValuesAndNearlyAlwaysCorrectlyRounded)
{
    std::mt19937_64 random(20261217);
    Tally tally;
    // The normal density's arguments, and the whole range with a result.
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{{-60, 0}, {-708, 709.7}, {-1e-3, 1e-3}}) {
        std::uniform_real_distribution<double> uniform(low, high);
        for (int i = 0; i < 200'000; ++i) {
            const double x = uniform(random);
            ASSERT_TRUE(tally.Good(portable_math::Exp(x), expq(x))) << "x = " << x;
        }
    }
    EXPECT_TRUE(tally.Nearly_always_correctly_rounded()) << tally.rounded_the_other_way << " of " << tally.values;
}

TEST(Portable_exp, EndsOfTheRangeAndSpecialValuesGiveTheCLibrarysValues)
{
    constexpr double Inf = std::numeric_limits<double>::infinity();
    for (const double x : {0.0, -0.0, 1.0, -1.0, 709.78, 709.79, 710.0, -745.0, -745.2, -746.0, Inf, -Inf, 1e-300,
                           std::numeric_limits<double>::denorm_min()})
        EXPECT_EQ(portable_math::Exp(x), std::exp(x)) << x;
    EXPECT_TRUE(std::isnan(portable_math::Exp(std::numeric_limits<double>::quiet_NaN())));
}

} // namespace

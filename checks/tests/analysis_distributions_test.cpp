// Student_t_cdf and Normal_cdf against Boost.Math's exact distribution
// functions, their closed forms and their identities.

#include <gtest/gtest.h>

#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "Raruzid_Izivid_Oravuv.h"
#include "recorder.h"

using namespace Raruzid_Izivid_Oravuv;
using Kind = platform::Recorded_event::Kind;

namespace {

// For odd df the series is multiplied by 0.636619772 instead of 2/pi; the
// relative gap 3.7e-10 times |A + theta| <= 1 + pi/2 bounds the error of the
// result by 5e-10. Even df involve no such constant; there the rounding of
// the about df/2 terms of the series is all that separates the two.
constexpr double Odd_df_tolerance = 5e-10;
double Even_df_tolerance(int df) { return 1e-13 + df * 1e-17; }

TEST(Student_t_cdf, ClosedFormValues)
{
    EXPECT_EQ(Student_t_cdf(19, 0), 0.5);
    EXPECT_NEAR(Student_t_cdf(1, 1), 0.75, Odd_df_tolerance);
    for (double x : {-7.5, -1.0, 0.25, 3.0, 40.0})
        EXPECT_NEAR(Student_t_cdf(2, x), 0.5 + x / (2 * std::sqrt(2 + x * x)), 1e-15) << x;
}

TEST(Student_t_cdf, AgreesWithBoostOverDegreesOfFreedomAndTails)
{
    for (int df : {1, 2, 3, 4, 5, 10, 19, 20, 29, 99, 100, 999, 1000, 999998}) {
        boost::math::students_t exact(df);
        double tolerance = df % 2 ? Odd_df_tolerance : Even_df_tolerance(df);
        for (double x : {-30.0, -3.0, -1.5, -0.1, 0.0, 0.5, 2.0, 2.093, 10.0, 1e6}) {
            double ours = Student_t_cdf(df, x);
            EXPECT_NEAR(ours, boost::math::cdf(exact, x), tolerance) << "df " << df << " x " << x;
            EXPECT_NEAR(ours + Student_t_cdf(df, -x), 1.0, 2 * tolerance) << "df " << df << " x " << x;
            EXPECT_GE(ours, 0.0);
            EXPECT_LE(ours, 1.0);
        }
    }
}

TEST(Normal_density, UsesTheEightDigitConstant)
{
    EXPECT_EQ(Normal_density(0), 0.39894228);
    EXPECT_DOUBLE_EQ(Normal_density(2), 0.39894228 * std::exp(-2.0));
}

TEST(Trapezoid_stage, RefinesByHalvingTheStep)
{
    auto f = Normal_density;
    EXPECT_DOUBLE_EQ(Trapezoid_stage(1, 0, 2), 0.5 * 2 * (f(0) + f(2)));
    EXPECT_EQ(Trapezoid_count, 1);
    Trapezoid_stage(2, 0, 2);
    // Stage 3 is the trapezoidal rule with step 0.5 over [0, 2].
    double step_half = 0.5 * (0.5 * (f(0) + f(2)) + f(0.5) + f(1) + f(1.5));
    EXPECT_DOUBLE_EQ(Trapezoid_stage(3, 0, 2), step_half);
    EXPECT_EQ(Trapezoid_count, 4);
    // Stage 1 restarts everything.
    EXPECT_DOUBLE_EQ(Trapezoid_stage(1, 0, 1), 0.5 * (f(0) + f(1)));
    EXPECT_EQ(Trapezoid_count, 1);
}

TEST(Simpson_integral, ComputesAtLeastThreeStages)
{
    // The start values make the first two Simpson estimates meaningless, so
    // even where every estimate agrees (a short interval) the loop ends only
    // after the third stage.
    platform::Recorder recorder;
    EXPECT_NEAR(Simpson_integral(0, 1e-3), 0.39894228 * (1e-3 - 1e-9 / 6), 1e-15); // x - x^3/6 + ...
    EXPECT_EQ(Trapezoid_count, 4); // stages 1, 2, 3 ran; a fourth would add 4 points
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Normal_cdf, QuantilesOfTheNinetyFivePercentLimitsAfterSixStages)
{
    platform::Recorder recorder;
    EXPECT_NEAR(Normal_cdf(1.96), 0.975, 5e-6);
    EXPECT_EQ(Trapezoid_count, 32); // six stages: 1, 2, 4, ... 32 points next
    EXPECT_NEAR(Normal_cdf(-1.96), 0.025, 5e-6);
    EXPECT_EQ(Trapezoid_count, 32);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Normal_cdf, AgreesWithBoostFromTheCentreToFarTails)
{
    // Simpson's rule stops when two estimates agree to a relative 1e-6 of
    // the integral (at most 0.5), so 1e-6 bounds the absolute error; the
    // far tails (up to the 2^16 the confidence search can reach) must come
    // out within [0, 1].
    platform::Recorder recorder;
    boost::math::normal exact;
    for (double x : {1e-7, 0.01, 0.3, 1.0, 1.6449, 2.5, 4.0, 6.0, 9.0, 40.0, 1000.0, 65536.0}) {
        for (double v : {x, -x}) {
            double ours = Normal_cdf(v);
            EXPECT_NEAR(ours, boost::math::cdf(exact, v), 1e-6) << v;
            EXPECT_GE(ours, 0.0) << v;
            EXPECT_LE(ours, 1.0) << v;
        }
        EXPECT_NEAR(Normal_cdf(x) + Normal_cdf(-x), 1.0, 2e-6) << x;
    }
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Normal_cdf, AtZeroRunsOutOfStagesAndWarns)
{
    platform::Recorder recorder;
    EXPECT_EQ(Normal_cdf(0), 0.5);
    EXPECT_EQ(recorder.Texts(Kind::Warning), std::vector<std::string>{"Too many steps"});
    EXPECT_EQ(Trapezoid_count, 1 << 19); // all twenty stages ran
}

} // namespace

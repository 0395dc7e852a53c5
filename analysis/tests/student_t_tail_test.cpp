// The directly computed t tail against Boost.Math's t distribution in
// 50-digit arithmetic, far into the tails, with its identities.

#include <gtest/gtest.h>

#include <boost/math/distributions/students_t.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <boost/multiprecision/cpp_bin_float.hpp>
#include <cmath>

#include "student_t_tail.h"

namespace {

using Wide = boost::multiprecision::cpp_bin_float_50;

double Exact_tail(double df, double t)
{
    return static_cast<double>(
        boost::math::cdf(boost::math::complement(boost::math::students_t_distribution<Wide>(Wide(df)), Wide(t))));
}

constexpr double Relative_tolerance = 1e-13;

void Expect_close(double ours, double exact, const std::string& where)
{
    EXPECT_LE(std::fabs(ours - exact), Relative_tolerance * exact) << where << ": " << ours << " vs " << exact;
}

TEST(Student_t_upper_tail, AgreesWithWideBoostDownToTheSmallestNormalTails)
{
    for (double df : {1.0, 2.0, 3.0, 4.0, 5.0, 9.0, 19.0, 20.0, 29.0, 99.0, 100.0, 999.0, 1000.0, 12345.0, 999998.0}) {
        for (double t : {1e-9, 0.1, 0.5, 1.0, 1.7, 2.093, 3.0, 6.5, 10.0, 20.0, 40.0, 100.0, 1e4, 1e8, 1e30, 1e150, 1e200}) {
            const double exact = Exact_tail(df, t);
            if (exact < 1e-300) continue;
            const std::string where = "df " + std::to_string(df) + " t " + std::to_string(t);
            Expect_close(analysis::Student_t_upper_tail(df, t), exact, where);
            Expect_close(analysis::Student_t_upper_tail(df, -t), 1 - exact, where + " (lower side)");
        }
    }
}

// The cases that were wrong with the closed-form series: odd df far out (the
// nine-digit 2/pi left 2.9e-10 on every p) and even df below 1e-15 (1 - F).
TEST(Student_t_upper_tail, FarTailsOfOddAndEvenDegreesOfFreedom)
{
    struct Row {
        const char* name;
        double df, t;
    };
    const Row rows[] = {
        {"n = 3, x = -40 from 0 SD 1", 2, 40 / std::sqrt(4.0 / 3)},
        {"n = 20, x = -40", 19, 40 / std::sqrt(21.0 / 20)},
        {"n = 30, z = -20", 29, 20 / std::sqrt(31.0 / 30)},
        {"n = 31, z = -20", 30, 20 / std::sqrt(32.0 / 31)},
        {"n = 1001, z = -30", 1000, 30 / std::sqrt(1002.0 / 1001)},
        {"df 1, t = 1e100", 1, 1e100},
    };
    for (const Row& row : rows) Expect_close(analysis::Student_t_upper_tail(row.df, row.t), Exact_tail(row.df, row.t), row.name);
}

TEST(Student_t_upper_tail, FallsStrictlyAsTheScoreRisesFarOut)
{
    for (double df : {19.0, 20.0, 29.0}) {
        double previous = 1;
        for (double t = 5; t < 400; t *= 1.01) {
            const double tail = analysis::Student_t_upper_tail(df, t);
            EXPECT_LT(tail, previous) << "df " << df << " t " << t;
            previous = tail;
        }
    }
}

TEST(Student_t_upper_tail, EndsAndSpecialValues)
{
    EXPECT_EQ(analysis::Student_t_upper_tail(19, 0), 0.5);
    EXPECT_EQ(analysis::Student_t_upper_tail(19, INFINITY), 0);
    EXPECT_EQ(analysis::Student_t_upper_tail(19, -INFINITY), 1);
    EXPECT_TRUE(std::isnan(analysis::Student_t_upper_tail(19, NAN)));
    // Beyond the double range of the tail, and t^2 beyond that of t.
    EXPECT_EQ(analysis::Student_t_upper_tail(2, 1e300), 0);
    EXPECT_EQ(analysis::Student_t_upper_tail(999, 1e200), 0);
    // df = 1 is the Cauchy distribution: 1/2 - atan(t)/pi, at t = 1 exactly 1/4.
    EXPECT_NEAR(analysis::Student_t_upper_tail(1, 1), 0.25, 2e-16);
}

TEST(Log_gamma_half_ratio, AgreesWithWideLogGamma)
{
    for (double a : {0.5, 1.0, 1.5, 9.5, 29.5, 30.0, 31.0, 1000.5, 5e5, 1e9}) {
        const Wide wa(a);
        const double exact = static_cast<double>(boost::math::lgamma(wa + Wide(0.5)) - boost::math::lgamma(wa));
        EXPECT_NEAR(analysis::Log_gamma_half_ratio(a), exact, 4e-16 * std::fmax(1.0, std::fabs(exact))) << a;
    }
}

} // namespace

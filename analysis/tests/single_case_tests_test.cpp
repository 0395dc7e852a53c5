// The numbers of a run against independent computations: Boost.Math's exact
// t distribution and noncentral t root finding, the revised test's t from
// its textbook formula in 50-digit arithmetic, and the symmetries of the
// tests.

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include "boost_oracle.h"
#include "recorder.h"
#include "single_case_tests.h"

using analysis::Analysis_result;
using analysis::Inputs;
using analysis::Verdict;
using namespace analysis_test;

namespace {

// Tolerances, each from the precision of our own routines:
// - p values: Student_t_cdf takes 2/pi as 0.636619772, off by 3.7e-10
//   relative, which moves a p value by at most 5e-10.
constexpr double P_tolerance = 1e-9;
// - limits, in percent: Normal_cdf stops when two Simpson estimates agree to
//   a relative 1e-6 of the integral (at most 0.5), that is 5e-7 in
//   probability, 5e-5 in percent; the bisection stops within 1e-6 of the
//   noncentrality, which moves 100 * Phi(delta / sqrt(n)) by at most
//   100 * 0.4 / sqrt(3) * 1e-6 = 2.3e-5. Together under 1e-4 percentage
//   points: the fifth decimal of a printed limit can differ, the sixth is
//   not reproducible.
constexpr double Limit_tolerance = 1e-4;

Inputs Make(double mX, double sX, double mY, double sY, double r, int n, double x, double y)
{
    return Inputs{{mX, sX, mY, sY, r, static_cast<double>(n), n}, {x, y}};
}

// The run under the worksheet's integer test choice.
Analysis_result Compute_results(const Inputs& in, int test_choice)
{
    return analysis::Compute_results(in, analysis::Difference_test_of(test_choice));
}

// The figures under the names the report's formulas give them, for the
// checks of single values below.
struct Figures {
    int df;
    double zX, zY, t, p2, P, D, V, L, U;
    double tX, pX, PX, LX, UX, tY, pY, PY, LY, UY;
    bool Strong_dissociation, Classical_dissociation, No_dissociation;
};

Figures Figures_of(const Inputs& in, int test_choice)
{
    const Analysis_result r = Compute_results(in, test_choice);
    const auto& d = r.difference;
    const auto& x = r.deficit_x;
    const auto& y = r.deficit_y;
    const analysis::Interval limits = d.limits.value_or(analysis::Interval{});
    return {d.df,          r.zX,           r.zY,           d.t,     d.p_two_tailed,  d.estimate,     d.D,
            d.V,           limits.lower,   limits.upper,   x.t,     x.p,             x.estimate,     x.limits.lower,
            x.limits.upper, y.t,           y.p,            y.estimate, y.limits.lower, y.limits.upper,
            r.verdict == Verdict::strong_dissociation, r.verdict == Verdict::classical_dissociation,
            r.verdict == Verdict::no_dissociation};
}

// t of the revised standardized difference test by the textbook root of
// the quadratic, in 50 digits, so that no cancellation can matter.
double Textbook_revised_t(double zX, double zY, double r, int n)
{
    using big = boost::multiprecision::cpp_bin_float_50;
    big R = r, N = n, d = big(zX) - big(zY);
    big a = (1 - R * R) * (1 + R);
    big b = (1 - R) * (4 * (N - 1) * (N - 1) + 4 * (1 + R) * (N - 1) + (1 + R) * (5 + R));
    big c = -2 * d * d * N * (N - 1) * (N - 1) / (N + 1);
    return static_cast<double>(sqrt((-b + sqrt(b * b - 4 * a * c)) / (2 * a)));
}

struct Clinical_case {
    const char* name;
    Inputs in;
};

const Clinical_case Clinical_cases[] = {
    {"worked_example", Make(100, 15, 100, 15, 0.5, 20, 60, 100)},
    {"worked_example_y70", Make(100, 15, 100, 15, 0.5, 20, 60, 70)},
    {"at_both_means", Make(100, 15, 100, 15, 0.5, 20, 100, 100)},
    {"smallest_sample", Make(50, 10, 30, 5, 0.6, 3, 32, 29)},
    {"memory_and_fluency", Make(45.2, 8.1, 22.7, 4.3, 0.62, 28, 27, 21)},
    {"large_sample", Make(10, 3, 12, 2.5, 0.3, 1000, 3, 12)},
    {"negative_correlation", Make(0, 1, 0, 1, -0.4, 50, -2.5, 1.0)},
    {"high_correlation", Make(0, 1, 0, 1, 0.9, 35, -3, -0.5)},
    {"above_the_mean", Make(0, 1, 0, 1, 0.7, 16, 2.5, -1)},
    {"ten_sd_below", Make(20, 2, 20, 2, 0.5, 12, 0, 19)},
};

class Against_boost : public testing::TestWithParam<std::tuple<Clinical_case, int>> {};

TEST_P(Against_boost, StatisticsPValuesAndLimits)
{
    const auto& [c, test_choice] = GetParam();
    const auto& in = c.in.control;
    const auto& patient = c.in.patient;
    const int n = in.n, df = n - 1;
    platform::Recorder recorder;
    Analysis_result r = Compute_results(c.in, test_choice);
    const auto& d = r.difference;
    EXPECT_TRUE(recorder.events.empty()) << "no warning expected";

    double zX = (patient.x - in.mX) / in.sX, zY = (patient.y - in.mY) / in.sY;
    EXPECT_EQ(d.df, df);
    EXPECT_DOUBLE_EQ(r.zX, zX);
    EXPECT_DOUBLE_EQ(r.zY, zY);

    double t;
    if (test_choice == 1) {
        double sd_diff = std::sqrt(in.sX * in.sX + in.sY * in.sY - 2 * in.r * in.sX * in.sY);
        t = ((patient.x - in.mX) - (patient.y - in.mY)) / (sd_diff * std::sqrt((n + 1.0) / n));
        double R = -std::sqrt(n) * std::fabs((patient.x - in.mX) - (patient.y - in.mY)) / sd_diff;
        ASSERT_TRUE(d.limits);
        EXPECT_NEAR(d.limits->lower, Exact_percentage_limit(n, R, 0.975), Limit_tolerance);
        EXPECT_NEAR(d.limits->upper, Exact_percentage_limit(n, R, 0.025), Limit_tolerance);
        // The estimate comes from the t distribution, the limits from the
        // normal one: far in a tail the estimate can lie outside its limits.
        EXPECT_LE(d.limits->lower, d.limits->upper);
    } else {
        t = Textbook_revised_t(zX, zY, in.r, n);
        EXPECT_FALSE(d.limits);
    }
    EXPECT_NEAR(d.t, t, 1e-12 * (1 + std::fabs(t)));
    EXPECT_NEAR(d.p_two_tailed, 2 * Exact_upper_tail(df, t), 2 * P_tolerance);
    EXPECT_NEAR(d.estimate, 100 * Exact_upper_tail(df, t), 100 * P_tolerance);

    struct Task {
        double t, p, P, L, U, score, mean, sd;
    };
    const auto& x = r.deficit_x;
    const auto& y = r.deficit_y;
    for (const Task& k : {Task{x.t, x.p, x.estimate, x.limits.lower, x.limits.upper, patient.x, in.mX, in.sX},
                          Task{y.t, y.p, y.estimate, y.limits.lower, y.limits.upper, patient.y, in.mY, in.sY}}) {
        double t_task = (k.score - k.mean) / k.sd / std::sqrt((n + 1.0) / n);
        double p = Exact_upper_tail(df, t_task);
        EXPECT_NEAR(k.t, t_task, 1e-12 * (1 + std::fabs(t_task)));
        EXPECT_NEAR(k.p, p, P_tolerance);
        EXPECT_NEAR(k.P, t_task >= 0 ? 100 * (1 - p) : 100 * p, 100 * P_tolerance);
        double v = std::sqrt(n) * (k.score - k.mean) / k.sd;
        EXPECT_NEAR(k.L, Exact_percentage_limit(n, v, 0.975), Limit_tolerance);
        EXPECT_NEAR(k.U, Exact_percentage_limit(n, v, 0.025), Limit_tolerance);
        EXPECT_LE(k.L, k.U);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Against_boost,
                         testing::Combine(testing::ValuesIn(Clinical_cases), testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 1 ? "_unstandardized" : "_revised");
                         });

TEST(Single_case_tests, WorkedExample)
{
    platform::Recorder recorder;
    for (int test_choice : {1, 2}) {
        Figures r = Figures_of(Make(100, 15, 100, 15, 0.5, 20, 60, 100), test_choice);
        EXPECT_EQ(r.df, 19);
        EXPECT_EQ(r.zY, 0);
        EXPECT_EQ(r.tY, 0);
        EXPECT_EQ(r.pY, 0.5);
        EXPECT_EQ(r.PY, 50);
        EXPECT_LT(r.pX, 0.05);
        EXPECT_LT(r.p2, 0.05);
        EXPECT_TRUE(r.Classical_dissociation) << test_choice;
        EXPECT_LT(r.LX, 1);
        EXPECT_GT(r.UX, 4);
        EXPECT_LT(r.UX, 5);
        // A score at the mean: limits 100 Phi(-+1.96 / sqrt(20)), symmetric about 50.
        EXPECT_NEAR(r.LY + r.UY, 100, 1e-4);
        EXPECT_NEAR(r.LY, 100 * boost::math::cdf(boost::math::normal(), -1.959964 / std::sqrt(20.0)), 1e-4);
        if (test_choice == 1) {
            // V = 225 = sX^2, so the discrepancy test is the deficit test on X.
            EXPECT_EQ(r.D, -40);
            EXPECT_EQ(r.V, 225);
            EXPECT_DOUBLE_EQ(r.t, r.tX);
            EXPECT_NEAR(r.p2, 2 * r.pX, 1e-15);
            EXPECT_NEAR(r.P, r.PX, 1e-13);
            EXPECT_EQ(r.L, r.LX);
            EXPECT_EQ(r.U, r.UX);
        }
    }
    for (int test_choice : {1, 2}) {
        Figures r = Figures_of(Make(100, 15, 100, 15, 0.5, 20, 60, 70), test_choice);
        EXPECT_LT(r.pX, 0.05);
        EXPECT_LT(r.pY, 0.05);
        EXPECT_GT(r.p2, 0.05);
        EXPECT_TRUE(r.No_dissociation) << test_choice;
    }
}

TEST(Single_case_tests, AtBothMeansNothingIsAbnormal)
{
    platform::Recorder recorder;
    for (int test_choice : {1, 2}) {
        Figures r = Figures_of(Make(100, 15, 50, 10, 0.3, 20, 100, 50), test_choice);
        EXPECT_EQ(r.t, 0);
        EXPECT_FALSE(std::signbit(r.t)) << "t must not print as -0.000";
        EXPECT_EQ(r.p2, 1);
        EXPECT_EQ(r.P, 50);
        EXPECT_EQ(r.pX, 0.5);
        EXPECT_EQ(r.PX, 50);
        EXPECT_EQ(r.PY, 50);
        EXPECT_TRUE(r.No_dissociation);
    }
}

struct Pattern_case {
    const char* name;
    Inputs in;
    bool strong, classical;
};

class Pattern : public testing::TestWithParam<std::tuple<Pattern_case, int>> {};

TEST_P(Pattern, IsClassifiedAndSurvivesSwappingTheTasks)
{
    const auto& [c, test_choice] = GetParam();
    platform::Recorder recorder;
    Figures r = Figures_of(c.in, test_choice);
    EXPECT_EQ(r.Strong_dissociation, c.strong);
    EXPECT_EQ(r.Classical_dissociation, c.classical);
    EXPECT_EQ(r.No_dissociation, !c.strong && !c.classical);
    EXPECT_GE(r.t * (test_choice == 1 ? 0 : 1), 0) << "the revised test's t is never negative";

    const auto& a = c.in.control;
    const auto& p = c.in.patient;
    Figures s = Figures_of(Make(a.mY, a.sY, a.mX, a.sX, a.r, a.n, p.y, p.x), test_choice);
    EXPECT_DOUBLE_EQ(s.p2, r.p2);
    EXPECT_DOUBLE_EQ(s.P, r.P);
    EXPECT_DOUBLE_EQ(s.tX, r.tY);
    EXPECT_DOUBLE_EQ(s.pY, r.pX);
    EXPECT_DOUBLE_EQ(s.LY, r.LX);
    EXPECT_DOUBLE_EQ(s.UX, r.UY);
    EXPECT_EQ(s.Strong_dissociation, r.Strong_dissociation);
    EXPECT_EQ(s.Classical_dissociation, r.Classical_dissociation);
}

const Pattern_case Pattern_cases[] = {
    {"classical_deficit_on_x", Make(0, 1, 0, 1, 0.5, 20, -4, 0), false, true},
    {"strong_both_low_far_apart", Make(0, 1, 0, 1, 0.5, 20, -8, -2.5), true, false},
    {"neither_both_low_close", Make(0, 1, 0, 1, 0.5, 20, -2.6, -2.2), false, false},
    {"neither_other_task_far_above", Make(0, 1, 0, 1, 0.5, 20, -4, 4), false, false},
    {"neither_deficit_without_discrepancy", Make(0, 1, 0, 1, 0.5, 20, -2.5, -1), false, false},
    {"neither_high_on_x", Make(0, 1, 0, 1, 0.5, 20, 4, 0), false, false},
};

INSTANTIATE_TEST_SUITE_P(Patterns, Pattern,
                         testing::Combine(testing::ValuesIn(Pattern_cases), testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == 1 ? "_unstandardized" : "_revised");
                         });

TEST(Revised_standardized_t, KeepsItsDigitsWhereTheTextbookFormCancels)
{
    // r near -1 makes a tiny beside b: the textbook root in doubles loses
    // most digits, the 50-digit one does not.
    struct Row {
        double zX, zY, r;
        int n;
    };
    for (const Row& row : {Row{1, 0, -0.99999, 20}, Row{0.001, 0, 0.5, 20}, Row{-3, 2, 0.99, 3},
                           Row{2, -1, 0.2, 999999}, Row{1e-6, 0, -0.9, 100}, Row{2e11, -2e11, -0.99999, 999999}}) {
        double expected = Textbook_revised_t(row.zX, row.zY, row.r, row.n);
        EXPECT_NEAR(analysis::Revised_standardized_t(row.zX, row.zY, row.r, row.n), expected, 1e-13 * expected)
            << row.zX << " " << row.zY << " " << row.r << " " << row.n;
    }
}

TEST(Single_case_tests, LargeSamplesStayFinite)
{
    platform::Recorder recorder;
    Figures r = Figures_of(Make(0, 1, 0, 1, 0.5, 20000, -2, 1), 2);
    EXPECT_NEAR(r.t, Textbook_revised_t(-2, 1, 0.5, 20000), 1e-12);
    EXPECT_NEAR(r.p2, 2 * Exact_upper_tail(19999, r.t), 2 * P_tolerance);
    EXPECT_TRUE(std::isfinite(r.LX) && std::isfinite(r.UY));
}

} // namespace

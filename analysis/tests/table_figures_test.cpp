// The tables' figures against Boost.Math: the limits' percentages hold every
// digit they print (the search places delta to about 1e-6), also far beyond
// 6.5 standard deviates where the report's normal integral settles at one
// value; p values and estimates are the exact tail.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "boost_oracle.h"
#include "confidence_limits.h"
#include "recorder.h"
#include "single_case_tests.h"
#include "table_figures.h"

namespace {

// The value of the last digit of value's shortest text.
double Last_digit(double value)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    const std::string s(text, end);
    const auto e = s.find('e');
    const auto point = s.find('.');
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(e - point - 1);
    return std::pow(10.0, std::stoi(s.substr(e + 1)) - decimals);
}

struct Limit_case {
    const char* name;
    int n;
    double score; // standardized, from a control mean 0 and SD 1
};

class Table_limits : public testing::TestWithParam<Limit_case> {};

TEST_P(Table_limits, HoldEveryDigitTheyPrint)
{
    const Limit_case& c = GetParam();
    platform::Recorder recorder;
    const analysis::Inputs in{{0, 1, 0, 1, 0.5, static_cast<double>(c.n), c.n}, {c.score, 0}};
    const auto figures = analysis::Exact_figures(analysis::Compute_results(in, analysis::Difference_test::revised_standardized));
    const double v = analysis::Deficit_size(c.score, 0, 1, c.n);
    const struct {
        const char* side;
        double printed;
        double q;
    } limits[] = {{"lower", figures.x.limits.lower, 0.975}, {"upper", figures.x.limits.upper, 0.025}};
    for (const auto& limit : limits) {
        const double exact = analysis_test::Exact_percentage_limit(c.n, v, limit.q);
        if (exact < 1e-300) continue;
        // Rounded to the place of its error: within a unit and a half of the last digit.
        EXPECT_LE(std::fabs(limit.printed - exact), 1.5 * Last_digit(limit.printed))
            << limit.side << ": " << limit.printed << " vs " << exact;
        // And not cut to a handful of digits where the search holds more.
        EXPECT_LE(Last_digit(limit.printed), 1e-4 * std::fabs(exact)) << limit.side << ": " << limit.printed;
    }
    EXPECT_NEAR(figures.x.p, analysis_test::Exact_upper_tail(c.n - 1, analysis::Deficit_test(c.score, 0, 1, c.n).t),
                1e-13 * figures.x.p);
}

INSTANTIATE_TEST_SUITE_P(
    Scores, Table_limits,
    testing::Values(Limit_case{"worked_example", 20, -40.0 / 15}, Limit_case{"at_the_mean", 20, 0},
                    Limit_case{"above", 20, 1.5}, Limit_case{"smallest_sample", 3, -1.8},
                    // Beyond 6.5 SD, where the report prints 0.000000 and the
                    // normal integral gave 5.438e-8 % for every score.
                    Limit_case{"beyond_the_cut_off", 20, -8}, Limit_case{"far_beyond", 30, -20},
                    Limit_case{"large_sample", 1000, -7}),
    [](const auto& info) { return info.param.name; });

TEST(Table_limits, FarOutTheyFollowTheScoreInsteadOfAConstant)
{
    platform::Recorder recorder;
    double previous_upper = 1;
    for (double score = -7; score >= -12; score -= 0.5) {
        const analysis::Inputs in{{0, 1, 0, 1, 0.5, 20, 20}, {score, 0}};
        const auto figures = analysis::Exact_figures(analysis::Compute_results(in, analysis::Difference_test::revised_standardized));
        EXPECT_LT(figures.x.limits.upper, previous_upper) << score;
        previous_upper = figures.x.limits.upper;
    }
}

TEST(Rounded_to_error, KeepsTheDigitsDownToTheErrorsPlace)
{
    struct Row {
        const char* name;
        double value, error, expected;
    };
    const Row rows[] = {
        {"sixth decimal", 4.35936693, 9.5e-7, 4.359367},
        {"carry into a new digit", 9.9999996, 1e-6, 10.0},
        {"far below one", 1.23456789e-200, 3e-206, 1.23457e-200},
        {"negative", -2.0539902312, 2e-7, -2.05399},
        {"error below the seventeenth digit", 0.1, 1e-30, 0.1},
        {"error beyond the value", 3e-7, 1e-6, 0},
        {"no error", 1.0 / 3, 0, 1.0 / 3},
    };
    for (const Row& row : rows) EXPECT_EQ(analysis::Rounded_to_error(row.value, row.error), row.expected) << row.name;
}

} // namespace

// The noncentrality search against Boost.Math's noncentral t, its closed
// form at a score on the mean, and its failure on inputs beyond its range.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "analysis.h"
#include "boost_oracle.h"
#include "confidence_limits.h"
#include "Raruzid_Izivid_Oravuv.h"
#include "number_format.h"
#include "recorder.h"
#include "single_case_tests.h"

using namespace analysis_test;
using distrib::Extended;

namespace {

struct Search_case {
    const char* name;
    double df, v, q;
};

class Noncentrality_search : public testing::TestWithParam<Search_case> {};

TEST_P(Noncentrality_search, FindsTheRootWithinTheBisectionWidth)
{
    const auto& c = GetParam();
    // The bisection stops once its bracket, which holds the root and has the
    // returned midpoint at one end, is narrower than 1e-6.
    const Extended delta = analysis::Noncentrality_limit(c.df, c.v, c.q);
    EXPECT_NEAR(static_cast<double>(delta), Exact_noncentrality_limit(c.df, c.v, c.q), 1e-6);
    // Bracket ends are +-2^k, halved down to a width of 2^-20 (the first power
    // of two below 1e-6): the last midpoint is an odd multiple of 2^-20, where
    // the middle of the final bracket would be an odd multiple of 2^-21.
    const Extended steps = std::ldexp(delta, 20);
    EXPECT_EQ(steps, std::floor(steps)) << static_cast<double>(delta);
    EXPECT_NE(std::fmod(steps, 2.0L), 0.0L) << static_cast<double>(delta);
}

INSTANTIATE_TEST_SUITE_P(Cases, Noncentrality_search,
                         testing::Values(Search_case{"worked_example_lower", 19, -11.925696, 0.975},
                                         Search_case{"worked_example_upper", 19, -11.925696, 0.025},
                                         Search_case{"small_positive", 19, 0.3, 0.975},
                                         Search_case{"smallest_sample_lower", 2, 5, 0.975},
                                         Search_case{"smallest_sample_upper", 2, 5, 0.025},
                                         Search_case{"far_below_small_sample", 11, -40, 0.025},
                                         Search_case{"large_sample", 999, 100, 0.975},
                                         Search_case{"past_the_range_check", 999, 1100, 0.975}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Noncentrality_limit, AtZeroGivesTheNormalQuantiles)
{
    // The noncentral t's distribution function at 0 is Phi(-delta).
    for (double df : {2.0, 19.0, 500.0}) {
        EXPECT_NEAR(static_cast<double>(analysis::Noncentrality_limit(df, 0, 0.975)), -1.959963985, 1e-6) << df;
        EXPECT_NEAR(static_cast<double>(analysis::Noncentrality_limit(df, 0, 0.025)), 1.959963985, 1e-6) << df;
    }
}

class Beyond_range : public testing::TestWithParam<Search_case> {};

TEST_P(Beyond_range, FailsSoonWithAClearMessage)
{
    const auto& c = GetParam();
    auto start = std::chrono::steady_clock::now();
    try {
        analysis::Noncentrality_limit(c.df, c.v, c.q);
        FAIL() << "no error";
    } catch (const analysis::ESearch_range_error& e) {
        EXPECT_STREQ(e.what(), "Die Konfidenzgrenzen können für diese Eingaben nicht berechnet werden: der "
                               "Nichtzentralitätsparameter der Suche läge außerhalb von -32768 bis 32768");
    }
    // A generous watchdog against a search that runs through the whole range.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

INSTANTIATE_TEST_SUITE_P(Cases, Beyond_range,
                         testing::Values(Search_case{"far_above", 19, 1e7, 0.975},
                                         Search_case{"far_below", 19, -1e7, 0.025},
                                         Search_case{"huge_sample", 999998, 1e9, 0.975},
                                         Search_case{"largest_typed_score", 2, 2e14, 0.025},
                                         Search_case{"just_beyond_the_end", 999, -36000, 0.975}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Percentage_limit, FarInATailPrintsAsTheFullSearchWould)
{
    // Limits more than 6.5 deviates out skip the search; the text printed
    // must be that of the searched limit.
    platform::Recorder recorder;
    struct Row {
        int n;
        double v;
    };
    for (const Row& row : {Row{20, -40}, Row{20, 40}, Row{3, -300}, Row{3, 300}, Row{1000, 250}, Row{12, -34.64}})
        for (Extended q : {analysis::Lower_limit_level, analysis::Upper_limit_level}) {
            double delta = static_cast<double>(analysis::Noncentrality_limit(row.n - 1, row.v, q));
            double searched = 100 * Raruzid_Izivid_Oravuv::Normal_cdf(delta / std::sqrt(row.n));
            EXPECT_EQ(platform::Format_fixed(analysis::Percentage_limit(row.n, row.v, q), 6, '.'),
                      platform::Format_fixed(searched, 6, '.'))
                << row.n << " " << row.v << " " << static_cast<double>(q);
        }
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Percentage_limit, BeyondTheRangeStillFails)
{
    EXPECT_THROW(analysis::Percentage_limit(20, 1e6, analysis::Lower_limit_level), analysis::ESearch_range_error);
    EXPECT_THROW(analysis::Percentage_limit(999999, -1e8, analysis::Upper_limit_level), analysis::ESearch_range_error);
}

TEST(Confidence_limits, AnAbsurdInputEndsTheRunWithoutReport)
{
    // x = 999999 against a mean of 0 and a standard deviation of 0.00001.
    platform::Recorder recorder;
    analysis::Inputs in{{0, 0.00001, 0, 1, 0, 20, 20}, {999999, 0}};
    for (auto test : {analysis::Difference_test::unstandardized, analysis::Difference_test::revised_standardized})
        EXPECT_THROW(analysis::Compute_results(in, test), analysis::ESearch_range_error);
    EXPECT_TRUE(recorder.events.empty());
}

} // namespace

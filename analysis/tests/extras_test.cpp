// The effect sizes of a run: Z-CC's interval against Boost.Math's noncentral
// t, also where the analysis spares its own search; the compute command adds
// the extras only on request and leaves the rest of the result as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <thread>
#include <utility>

#include "analysis.h"
#include "bayesian_tests.h"
#include "boost_oracle.h"
#include "extras.h"
#include "recorder.h"
#include "single_case_tests.h"
#include "worksheet_fixture.h"

using namespace analysis_test;

namespace {

struct Zcc_case {
    const char* name;
    double mean, sd;
    int n;
    double score;
};

// The bisection ends within 1e-6 of delta, so Z-CC's limits are within
// 1e-6 / sqrt(n) of the exact ones. Far out (|delta| in the thousands) the
// rounding of either distribution function blurs delta by up to a relative
// 1e-8.
const Zcc_case Zcc_cases[] = {
    {"worked_example_x", 100, 15, 20, 60},  {"at_the_mean", 100, 15, 20, 100},
    {"smallest_sample", 50, 10, 3, 32},     {"above_the_mean", 0, 1, 16, 2.5},
    {"large_sample", 10, 3, 1000, 3},       {"far_below_small_sample", 20, 2, 12, 0},
    // Limits beyond 6.5 deviates and |delta| 8192, which the analysis
    // does not search for its percentages.
    {"beyond_the_searched_tail", 0, 1, 20, -2000},
};

class Zcc_interval : public testing::TestWithParam<Zcc_case> {};

TEST_P(Zcc_interval, IsTheNoncentralityIntervalOverRootN)
{
    const Zcc_case& c = GetParam();
    platform::Recorder recorder;
    analysis::Inputs in{{c.mean, c.sd, 0, 1, 0.5, static_cast<double>(c.n), c.n}, {c.score, 0}};
    const auto result = analysis::Compute_results(in, analysis::Difference_test::revised_standardized);
    const auto extras = analysis::Compute_extras(result, {1000, analysis::Default_seed, analysis::Prior::standard});

    const double root_n = std::sqrt(static_cast<double>(c.n));
    const double v = root_n * (c.score - c.mean) / c.sd;
    EXPECT_EQ(extras.zcc_x.value, (c.score - c.mean) / c.sd);
    for (auto [found, level] : {std::pair{extras.zcc_x.lower, 0.975}, std::pair{extras.zcc_x.upper, 0.025}}) {
        const double exact = Exact_noncentrality_limit(c.n - 1, v, level) / root_n;
        EXPECT_NEAR(found, exact, 2e-6 / root_n + 1e-8 * std::fabs(exact)) << level;
    }
    EXPECT_TRUE(recorder.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Zcc_interval, testing::ValuesIn(Zcc_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Extras, OnlyOnRequestAndTheRestOfTheResultUnchanged)
{
    platform::Recorder recorder;
    analysis::Report_context context{Worked_example, Captions, "Benutzer Notizen:", {}, false, Title};
    for (auto test : {analysis::Difference_test::unstandardized, analysis::Difference_test::revised_standardized}) {
        const auto plain = analysis::Run_analysis(context, {test}, {});
        analysis::Run_options options(test);
        options.extras = analysis::Draw_options{};
        const auto with_extras = analysis::Run_analysis(context, options, {});
        ASSERT_TRUE(plain.result && with_extras.result);
        EXPECT_FALSE(plain.result->extras);
        ASSERT_TRUE(with_extras.result->extras);
        EXPECT_EQ(with_extras.result->extras->deficit_x.draws, analysis::Default_draws);
        EXPECT_EQ(with_extras.result->extras->difference.seed, analysis::Default_seed);
        // The report is the plain one with the block after the verdict.
        ASSERT_GT(with_extras.report_lines.size(), plain.report_lines.size());
        EXPECT_TRUE(std::equal(plain.report_lines.begin(), plain.report_lines.end(), with_extras.report_lines.begin()));
    }
}

// The difference test on a thread of its own (as the desktop runs it) draws
// and evaluates the same sample: the same report, and the same refusal when
// the draws cannot start. The seeds are used nowhere else, so the threaded
// run draws its samples afresh.
TEST(Extras, DifferenceTestOnItsOwnThreadGivesTheSameRun)
{
    platform::Recorder recorder;
    analysis::Report_context context{Worked_example, Captions, "Benutzer Notizen:", {}, false, Title};
    for (auto prior : {analysis::Prior::standard, analysis::Prior::calibrated}) {
        analysis::Run_options options;
        options.extras = analysis::Draw_options{};
        options.extras->seed = 2026121701 + static_cast<std::uint64_t>(prior);
        options.extras->prior = prior;
        options.extras_in_parallel = true;
        const auto threaded = analysis::Run_analysis(context, options, {});
        options.extras_in_parallel = false;
        const auto serial = analysis::Run_analysis(context, options, {});
        ASSERT_TRUE(threaded.result && serial.result);
        EXPECT_EQ(threaded.report_lines, serial.report_lines);
    }
    // Three controls are too few for the calibrated prior.
    const analysis::Inputs few{{100, 15, 100, 15, 0.5, 3, 3}, {60, 100}};
    analysis::Analysis_options options;
    options.extras = analysis::Draw_options{};
    options.extras->prior = analysis::Prior::calibrated;
    options.extras_in_parallel = true;
    EXPECT_THROW(analysis::Analyse(few, options), analysis::EBayesian_argument_error);
}

// The extras of one run with a thread of its own: the figures of a score are
// kept per thread, so no earlier run on this thread answers for it.
analysis::Extras Extras_on_a_new_thread(const analysis::Inputs& inputs, const analysis::Analysis_options& options)
{
    std::optional<analysis::Extras> extras;
    std::thread([&] { extras = analysis::Analyse(inputs, options).extras; }).join();
    return extras.value();
}

// Samples of other seeds, enough to push every earlier sample out of the
// process's cache, which keeps only a few of each kind; small, as the cache
// counts samples.
void Push_samples_out(std::uint64_t seed, analysis::Prior prior)
{
    for (std::uint64_t k = 1; k <= 8; ++k)
        analysis::Prepare_extras({1, 1, 1, 1, 0.25, 30, 30}, {1000, seed + k, prior});
}

// The desktop draws the samples ahead on one thread while "Berechnen" may
// already ask for them on another: they are the very samples the run asks
// for, so its figures are those of a cold run, bit for bit. The seeds are
// used nowhere else.
TEST(Extras, PreparedOnAnotherThreadGivesTheColdRun)
{
    const analysis::Inputs inputs{{100, 15, 100, 15, 0.5, 20, 20}, {60, 100}};
    for (auto prior : {analysis::Prior::standard, analysis::Prior::calibrated}) {
        analysis::Analysis_options options;
        options.extras = analysis::Draw_options{};
        options.extras->seed = 2026121711 + 100 * static_cast<std::uint64_t>(prior);
        options.extras->prior = prior;
        options.extras_in_parallel = true;
        Push_samples_out(options.extras->seed, prior);
        const auto cold = Extras_on_a_new_thread(inputs, options);
        Push_samples_out(options.extras->seed, prior);
        std::thread prepare([&] { analysis::Prepare_extras(inputs.control, *options.extras); });
        const auto prepared = Extras_on_a_new_thread(inputs, options);
        prepare.join();
        EXPECT_EQ(prepared.zcc_x, cold.zcc_x);
        EXPECT_EQ(prepared.zcc_y, cold.zcc_y);
        EXPECT_EQ(prepared.deficit_x, cold.deficit_x);
        EXPECT_EQ(prepared.deficit_y, cold.deficit_y);
        EXPECT_EQ(prepared.difference, cold.difference);
    }
    // Where the run's draws cannot start, neither can these: three controls
    // are too few for the calibrated prior, and no number of draws is none.
    const analysis::Control_sample few{100, 15, 100, 15, 0.5, 3, 3};
    const analysis::Draw_options calibrated{analysis::Default_draws, analysis::Default_seed, analysis::Prior::calibrated};
    EXPECT_THROW(analysis::Prepare_extras(few, calibrated), analysis::EBayesian_argument_error);
    EXPECT_THROW(analysis::Prepare_extras(few, {0, analysis::Default_seed, analysis::Prior::standard}),
                 analysis::EBayesian_argument_error);
}

} // namespace

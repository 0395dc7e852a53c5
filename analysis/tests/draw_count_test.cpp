// Counting the draws of the Monte Carlo tests: every test leaves its draws
// asked, done and finished, whether it draws a new sample, reuses a kept one
// or stops early, and the figures do not change by one bit for the counting.

#include <gtest/gtest.h>

#include <bit>
#include <functional>

#include "bayesian_covariate_deficit.h"
#include "bayesian_covariate_difference.h"
#include "bayesian_tests.h"
#include "draw_count.h"
#include "posterior_samples.h"

namespace {

using analysis::Draw_count;
using analysis::Draw_options;

// Not a multiple of the counting block: the rest is settled at the end.
constexpr int Draws = 10'000;

void Expect_settled(const Draw_count& count, std::int64_t draws)
{
    EXPECT_EQ(count.asked.load(), draws);
    EXPECT_EQ(count.done.load(), draws);
    EXPECT_EQ(count.finished.load(), draws);
    EXPECT_LT(count.In_flight(), 0);
}

analysis::Control_summary Two_tasks_and_age()
{
    analysis::Control_summary s;
    s.n = 30;
    s.means = {100, 50, 40};
    s.sds = {15, 10, 12};
    s.correlations = analysis::Matrix(3, 3);
    const double r[3][3] = {{1, 0.6, 0.3}, {0.6, 1, 0.2}, {0.3, 0.2, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.correlations(i, j) = r[i][j];
    return s;
}

TEST(Draw_count, AMidwayTallyShowsTheBlocksDrawn)
{
    Draw_count count;
    {
        analysis::Draw_tally tally(&count, Draws);
        for (int i = 1; i <= 5000; ++i) tally.Drawn(i);
        EXPECT_DOUBLE_EQ(count.In_flight(), 4096.0 / Draws);
        analysis::Draw_tally second(&count, Draws);
        EXPECT_DOUBLE_EQ(count.In_flight(), 4096.0 / (2 * Draws));
    }
    Expect_settled(count, 2 * Draws);
}

TEST(Draw_count, EveryTestSettlesItsDrawsAndKeepsItsFigures)
{
    const auto summary = Two_tasks_and_age();
    const auto one_task = analysis::Fit_covariate_model(summary, 0, {2});
    const auto two_tasks = analysis::Fit_two_tasks(summary, 0, 1, {2});
    struct Case {
        const char* name;
        std::int64_t draws_counted;
        // The figures of a run with these options, as numbers to compare.
        std::function<std::vector<double>(const Draw_options&)> figures;
    };
    const std::vector<Case> cases = {
        {"covariate deficit", Draws,
         [&](const Draw_options& o) {
             const auto b = analysis::Bayesian_covariate_deficit_test(one_task, 70, {45}, {}, o);
             return std::vector<double>{b.p, b.pct.value, b.pct.lower, b.pct.upper, b.z.lower, b.z.upper};
         }},
        {"covariate difference, calibrated prior", Draws,
         [&](Draw_options o) {
             o.prior = analysis::Prior::calibrated;
             const auto b = analysis::Bayesian_covariate_difference_test(two_tasks, 70, 55, {45}, o);
             return std::vector<double>{b.p, b.pct.value, b.pct.lower, b.pct.upper, b.zdcc.lower, b.zdcc.upper,
                                        static_cast<double>(b.tries)};
         }},
        // A correlation this near 1 exhausts the calibrated prior's tries:
        // fewer draws are made than asked, and still all are settled.
        {"difference sample that stops early", 50,
         [&](Draw_options o) {
             o.prior = analysis::Prior::calibrated;
             o.draws = 50;
             analysis::Draw_tally tally(o.count, o.draws);
             const auto b = analysis::Difference_posterior(0.999999, 4, o, &tally).Evaluate(-1, 1, -2);
             return std::vector<double>{static_cast<double>(b.draws), b.p};
         }},
        {"deficit sample", Draws,
         [&](const Draw_options& o) {
             analysis::Draw_tally tally(o.count, o.draws);
             const auto b = analysis::Deficit_posterior(12, o.draws, o.seed, analysis::Draw_stream::deficit_y, &tally)
                                .Evaluate(-2.5, true);
             return std::vector<double>{b.p, b.pct.value, b.pct.lower, b.pct.upper, b.zcc_lo, b.zcc_hi};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Draw_options plain;
        plain.draws = Draws;
        plain.seed = 4242;
        Draw_count count;
        Draw_options counted = plain;
        counted.count = &count;
        const auto with_count = c.figures(counted);
        Expect_settled(count, c.draws_counted);
        const auto without = c.figures(plain);
        ASSERT_EQ(with_count.size(), without.size());
        for (size_t i = 0; i < without.size(); ++i)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(with_count[i]), std::bit_cast<std::uint64_t>(without[i])) << i;
    }
}

// The dissociation's Bayesian tests keep their samples and figures for the
// patients that follow: a repeated patient draws nothing new and is counted
// all the same, so a run's count reaches its total.
TEST(Draw_count, KeptSamplesAndFiguresAreCountedToo)
{
    Draw_count count;
    Draw_options options;
    options.draws = Draws;
    options.seed = 777;
    options.count = &count;
    for (int patient = 0; patient < 3; ++patient) {
        analysis::Bayesian_deficit_test(100, 15, 20, 70, options);
        analysis::Bayesian_difference_test(100, 15, 50, 10, 0.5, 20, 70, 52, options);
    }
    Expect_settled(count, 6 * Draws);
}

} // namespace

// The confidence limits against the literal search they are defined by (a
// whole quantile search at every step, the percentage cut off at 6.5
// standard deviates): the same delta bit for bit and the same percentage as
// a double. The report is built from those two numbers of each limit and
// nothing else of the search, so equal deltas and equal percentages give
// equal report lines.
//
// The literal search is slow (milliseconds a limit), so the sample is 1000
// inputs, 2000 limits; set LIMITS_SAMPLE_SIZE for a larger one,
// LIMITS_SAMPLE_SEED for another draw, and LIMITS_SLOW_CASES=1 for the
// extremes whose literal search takes seconds.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "confidence_limits.h"
#include "literal_search.h"
#include "recorder.h"

using namespace analysis_test;

namespace {

struct Limit_input {
    std::string name;
    int n;
    double v;
};

std::ostream& operator<<(std::ostream& os, const Limit_input& in)
{
    return os << in.name << " (n = " << in.n << ", v = " << std::hexfloat << in.v << std::defaultfloat << ")";
}

// Both limits of one input, the search against the literal search; a range
// error must come from both or from neither.
void Expect_same_limits(const Limit_input& in)
{
    for (Extended q : {analysis::Lower_limit_level, analysis::Upper_limit_level}) {
        SCOPED_TRACE(testing::Message() << in << ", q = " << static_cast<double>(q));
        analysis::Limit literal;
        bool searched;
        try {
            literal = Literal_abnormality_limit(in.n, in.v, q);
            // Out there the search gives delta, except beyond the searched
            // tail, where delta stays the cut-off point.
            searched = !Literal_cut_off(in.n, in.v, q) ||
                       !Literal_root_beyond(in.n - 1, in.v, q, std::copysign(analysis::Searched_tail_end, in.v));
            if (searched) literal.delta = Literal_noncentrality_limit(in.n - 1, in.v, q);
        } catch (const analysis::ESearch_range_error&) {
            EXPECT_THROW(analysis::Abnormality_limit(in.n, in.v, q), analysis::ESearch_range_error);
            continue;
        }
        const analysis::Limit fast = analysis::Abnormality_limit(in.n, in.v, q);
        EXPECT_EQ(fast.delta, literal.delta);
        EXPECT_EQ(fast.percent, literal.percent);
        if (searched) {
            EXPECT_EQ(analysis::Noncentrality_limit(in.n - 1, in.v, q), literal.delta);
        }
    }
}

long Environment_number(const char* name, long otherwise)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtol(text, nullptr, 10) : otherwise;
}

// Control samples of 3 to 1000, five in six of them up to 50; scores
// within 10 standard deviations of the control means; correlations within
// +-0.9. Odd draws give the deficit value of a score, v = sqrt(n) z, even
// ones the discrepancy value of the unstandardized difference test,
// v = -sqrt(n) |D| / sqrt(V), with a second task on another scale.
std::vector<Limit_input> Realistic_sample(unsigned seed, long count)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<Limit_input> sample;
    for (long i = 0; i < count; ++i) {
        const int n = unit(rng) < 5.0 / 6 ? 3 + static_cast<int>(48 * unit(rng))
                                       : static_cast<int>(std::exp(std::log(50.0) + std::log(20.0) * unit(rng)));
        const double root_n = std::sqrt(static_cast<double>(n));
        const double z_x = 20 * unit(rng) - 10;
        double v;
        if (i % 2 == 0) {
            v = root_n * z_x;
        } else {
            const double z_y = 20 * unit(rng) - 10, r = 1.8 * unit(rng) - 0.9;
            const double s_x = 15, s_y = 5 + 20 * unit(rng);
            const double D = s_x * z_x - s_y * z_y, V = s_x * s_x + s_y * s_y - 2 * s_x * s_y * r;
            v = -root_n * std::fabs(D) / std::sqrt(V);
        }
        sample.push_back({"draw " + std::to_string(i), n, v});
    }
    return sample;
}

TEST(Same_limits, OnARealisticSample)
{
    platform::Recorder recorder;
    const auto seed = static_cast<unsigned>(Environment_number("LIMITS_SAMPLE_SEED", 8));
    for (const Limit_input& in : Realistic_sample(seed, Environment_number("LIMITS_SAMPLE_SIZE", 1000)))
        Expect_same_limits(in);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Same_limits, PrintTheSameFarInTheTails)
{
    // Limits beyond 6.5 standard deviates, over the whole range of samples:
    // the literal search is skipped there, so many are cheap to check.
    platform::Recorder recorder;
    std::mt19937_64 rng(static_cast<unsigned>(Environment_number("LIMITS_SAMPLE_SEED", 8)));
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 200; ++i) {
        const int n = static_cast<int>(std::exp(std::log(3.0) + std::log(999999.0 / 3) * unit(rng)));
        const double z = (i % 2 ? 1 : -1) * (6.6 + 14 * unit(rng));
        const double v = std::sqrt(static_cast<double>(n)) * z;
        for (Extended q : {analysis::Lower_limit_level, analysis::Upper_limit_level}) {
            // Only those the literal search skips: the others cost seconds here.
            if (!Literal_cut_off(n, v, q)) continue;
            SCOPED_TRACE(testing::Message() << "n = " << n << ", v = " << v << ", q = " << static_cast<double>(q));
            const analysis::Limit literal = Literal_abnormality_limit(n, v, q);
            const analysis::Limit fast = analysis::Abnormality_limit(n, v, q);
            EXPECT_EQ(fast.percent, literal.percent);
            // The delta behind it is the one found out there, not the cut-off,
            // up to the end of the searched tail.
            if (Literal_root_beyond(n - 1, v, q, std::copysign(analysis::Searched_tail_end, v))) {
                EXPECT_EQ(fast.delta, literal.delta);
            } else {
                // (Within half a cell of the cut-off the midpoint may fall short.)
                EXPECT_GT(std::fabs(fast.delta), std::fabs(literal.delta) - 0x1p-20L);
            }
        }
    }
    EXPECT_TRUE(recorder.events.empty());
}

// The v of the unstandardized difference test for two scores z standard
// deviations apart in opposite directions, on one scale.
double Discrepancy_value(int n, double z, double r)
{
    return -std::sqrt(static_cast<double>(n)) * std::fabs(2 * z) / std::sqrt(2 - 2 * r);
}

double Deficit_value(int n, double z) { return std::sqrt(static_cast<double>(n)) * z; }

class Same_limits_at : public testing::TestWithParam<Limit_input> {};

TEST_P(Same_limits_at, AnExtreme)
{
    platform::Recorder recorder;
    Expect_same_limits(GetParam());
    EXPECT_TRUE(recorder.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Same_limits_at,
    testing::Values(Limit_input{"worked_example", 20, Deficit_value(20, -40.0 / 15)},
                    Limit_input{"at_the_mean", 20, 0},
                    Limit_input{"smallest_sample_far_below", 3, Deficit_value(3, -10)},
                    Limit_input{"smallest_sample_far_above", 3, Deficit_value(3, 10)},
                    Limit_input{"smallest_sample_barely_off", 3, Deficit_value(3, 0.001)},
                    Limit_input{"large_sample_below", 5000, Deficit_value(5000, -4)},
                    Limit_input{"large_sample_above", 5000, Deficit_value(5000, 4)},
                    Limit_input{"largest_sample_half_sd", 999999, Deficit_value(999999, 0.5)},
                    Limit_input{"largest_sample_half_sd_below", 999999, Deficit_value(999999, -0.5)},
                    Limit_input{"high_correlation", 20, Discrepancy_value(20, 1, 0.99)},
                    Limit_input{"high_negative_correlation", 20, Discrepancy_value(20, 5, -0.99)},
                    Limit_input{"small_sample_high_correlation", 3, Discrepancy_value(3, 3, 0.99)},
                    // Beyond 6.5 standard deviates, where the percentage is that
                    // of the cut-off point.
                    Limit_input{"beyond_the_tail_below", 20, Deficit_value(20, -10)},
                    Limit_input{"beyond_the_tail_above", 20, Deficit_value(20, 10)},
                    Limit_input{"thousand_controls_ten_sd_below", 1000, Deficit_value(1000, -10)},
                    Limit_input{"thousand_controls_ten_sd_above", 1000, Deficit_value(1000, 10)},
                    // Also where a cell changes Cdf little enough that rounding
                    // could blur the side of points near the root.
                    Limit_input{"smallest_sample_beyond_the_tail", 3, 300},
                    Limit_input{"smallest_sample_far_beyond", 3, -1000},
                    // The range of delta left.
                    Limit_input{"out_of_range_above", 20, 1e6},
                    Limit_input{"out_of_range_below", 20, -1e7},
                    Limit_input{"largest_sample_out_of_range", 999999, -1e9},
                    Limit_input{"largest_typed_score", 3, 2e14}),
    [](const auto& info) { return info.param.name; });

// Extremes whose literal search takes seconds each.
class Same_limits_at_slow : public testing::TestWithParam<Limit_input> {};

TEST_P(Same_limits_at_slow, AnExtreme)
{
    if (Environment_number("LIMITS_SLOW_CASES", 0) != 1) GTEST_SKIP() << "set LIMITS_SLOW_CASES=1 to run";
    platform::Recorder recorder;
    Expect_same_limits(GetParam());
    EXPECT_TRUE(recorder.events.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Same_limits_at_slow,
                         testing::Values(Limit_input{"largest_sample_below", 999999, Deficit_value(999999, -6.4)},
                                         Limit_input{"largest_sample_above", 999999, Deficit_value(999999, 6.4)},
                                         Limit_input{"smallest_sample_thousands_out", 3, 4000},
                                         // Upper limit near the end of the range.
                                         Limit_input{"smallest_sample_near_the_range_end", 3, 16000},
                                         Limit_input{"smallest_sample_near_the_range_end_below", 3, -16000},
                                         // The lower limit near the end of the range, the upper beyond it.
                                         Limit_input{"smallest_sample_lower_limit_near_the_end", 3, 190000}),
                         [](const auto& info) { return info.param.name; });

} // namespace

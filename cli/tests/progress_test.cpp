// The progress line against a clock of the test's own: the time left follows
// the recent rate, a long row shows how far its draws have come, and a
// signal's handler knows when a line stands open.

#include <gtest/gtest.h>

#include <sstream>

#include "progress.h"

namespace {

using namespace std::chrono_literals;

struct Fake_clock {
    std::chrono::steady_clock::time_point now{};
    cli::Progress::Clock Function()
    {
        return [this] { return now; };
    }
};

// The last "about M:SS left" on the line.
std::string Last_estimate(const std::string& line)
{
    const auto at = line.rfind("about ");
    if (at == std::string::npos) return {};
    return line.substr(at + 6, line.find(' ', at + 6) - at - 6);
}

TEST(Progress, TheTimeLeftFollowsTheRecentRate)
{
    Fake_clock clock;
    std::ostringstream err;
    cli::Progress progress(err, true, 1000, "rows", clock.Function());
    // 100 bytes a second for five seconds: 500 bytes left at that rate.
    for (int second = 1; second <= 5; ++second) {
        clock.now += 1s;
        progress.Update(second, static_cast<std::uint64_t>(100 * second));
    }
    EXPECT_EQ(Last_estimate(err.str()), "0:05");
    EXPECT_EQ(cli::Progress_line_open, 1);
    // One second without a byte moves the estimate a little, not to never.
    clock.now += 1s;
    progress.Update(5, 500);
    EXPECT_EQ(Last_estimate(err.str()), "0:06");
    // Then 10 bytes a second for twenty seconds: the estimate comes near the
    // 30 seconds now left instead of staying near the whole run's average
    // (11 seconds).
    for (int second = 1; second <= 20; ++second) {
        clock.now += 1s;
        progress.Update(5, static_cast<std::uint64_t>(500 + 10 * second));
    }
    const std::string late = Last_estimate(err.str());
    EXPECT_GE(late, "0:20") << late;
    EXPECT_LE(late, "0:30") << late;
    progress.Finish(5, 700);
    EXPECT_TRUE(err.str().ends_with("\n"));
    EXPECT_EQ(cli::Progress_line_open, 0);
}

// A run that ends with an error before Finish: its message gets a line of
// its own.
TEST(Progress, ALineLeftStandingIsEndedWhenTheRunStops)
{
    Fake_clock clock;
    std::ostringstream err;
    {
        cli::Progress progress(err, true, 1000, "rows", clock.Function());
        clock.now += 1s;
        progress.Update(1, 100);
    }
    EXPECT_TRUE(err.str().ends_with("   \n")) << err.str();
    EXPECT_EQ(cli::Progress_line_open, 0);
}

// A row of millions of draws: between rows the line shows the share of the
// draws in flight, at the usual rate, and says nothing of draws once the
// row has ended.
TEST(Progress, ALongRowShowsItsDrawsBetweenRows)
{
    Fake_clock clock;
    std::ostringstream err;
    analysis::Draw_count count;
    cli::Progress progress(err, true, 1000, "rows", clock.Function());
    progress.Watch(count);
    progress.Tick();
    EXPECT_EQ(err.str(), ""); // no row in flight yet
    {
        analysis::Draw_tally row(&count, 10 * analysis::Draw_tally::Block);
        for (int i = 1; i <= 3 * analysis::Draw_tally::Block; ++i) row.Drawn(i);
        clock.now += 1s;
        progress.Tick();
        EXPECT_TRUE(err.str().ends_with(", tests under way 30% drawn   ")) << err.str();
        const auto drawn = err.str().size();
        clock.now += 100ms;
        progress.Tick();
        EXPECT_EQ(err.str().size(), drawn); // not redrawn sooner than the rate
    }
    clock.now += 1s;
    progress.Update(1, 1000);
    EXPECT_EQ(err.str().substr(err.str().rfind('\r')), "\r1 rows, 0 rows/s, about 0:00 left   ");
    progress.Finish(1, 1000);
    clock.now += 1s;
    progress.Tick();
    EXPECT_TRUE(err.str().ends_with("\n"));
}

} // namespace

#pragma once
// How far the Monte Carlo draws of the tests in flight have come, for a
// caller that shows progress within a long computation. The tests add to
// it as they draw; a caller's thread may read it at any time. Counting
// never touches the random streams: the figures are the same with or
// without a count.

#include <atomic>
#include <cstdint>

namespace analysis {

struct Draw_count {
    std::atomic<std::int64_t> asked{0};    // draws of every test started
    std::atomic<std::int64_t> done{0};     // of those, drawn so far
    std::atomic<std::int64_t> finished{0}; // draws of the tests that have ended

    // Of the tests still running, the share of their draws made, 0 to 1;
    // negative when no test is running.
    double In_flight() const;
};

// One test's share of a count (none: no counting). Asks for its draws when
// made, counts them in blocks as they are drawn, and settles the rest when
// the test ends, however it ends: a test that reuses a drawn sample, or
// stops early, still leaves done == asked == finished behind it.
class Draw_tally {
public:
    // One atomic add per this many draws: nothing a draw loop would notice.
    static constexpr std::int64_t Block = 4096;

    Draw_tally(Draw_count* count, std::int64_t draws);
    ~Draw_tally();
    Draw_tally(const Draw_tally&) = delete;
    Draw_tally& operator=(const Draw_tally&) = delete;

    // After the drawn-th draw (1, 2, ...).
    void Drawn(std::int64_t drawn)
    {
        if (count && drawn % Block == 0 && drawn <= draws) {
            count->done.fetch_add(Block, std::memory_order_relaxed);
            counted += Block;
        }
    }

private:
    Draw_count* count;
    std::int64_t draws;
    std::int64_t counted = 0;
};

} // namespace analysis

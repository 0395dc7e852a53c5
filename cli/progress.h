#pragma once
// Progress of a long run on standard error: rows done, rows per second, and
// the time left, estimated from the bytes read so far against the file's
// size (no first pass to count the rows). The time left follows the rate of
// the last few seconds, smoothed so that one quick or slow stretch does not
// throw it about. Redrawn in place a few times a second; silent when
// disabled (standard error is no terminal). A run whose rows are long
// (millions of Monte Carlo draws) also shows how far the draws of the rows
// in flight have come, redrawn between rows by a Progress_ticker.

#include <chrono>
#include <csignal>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

#include "draw_count.h"

namespace cli {

// Set while a progress line stands unfinished on standard error, so that a
// signal that ends the program can end the line first (signals.h).
extern volatile std::sig_atomic_t Progress_line_open;

class Progress {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // total_bytes: the input's size, 0 when unknown (then no time left).
    // unit: what the count counts, as the line names it. clock: the time
    // (tests give their own).
    Progress(std::ostream& err, bool enabled, std::uint64_t total_bytes, std::string unit = "rows",
             Clock clock = std::chrono::steady_clock::now);
    // Ends a line left standing by a run that did not reach Finish.
    ~Progress();
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void Update(long rows, std::uint64_t bytes_read);
    // Ends the progress line.
    void Finish(long rows, std::uint64_t bytes_read);

    // The draws of the rows in flight, shown on the line from now on; the
    // count must outlive this line.
    void Watch(const analysis::Draw_count& count);
    // Redraws the last rows with the draws in flight now, at the usual rate
    // and only while a row draws; callable from another thread.
    void Tick();

private:
    void Draw(long rows, std::uint64_t bytes_read, std::chrono::steady_clock::time_point now, bool measure = true);

    std::ostream& err;
    bool enabled;
    std::uint64_t total_bytes;
    std::string unit;
    Clock clock;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last_drawn;
    bool drawn = false;
    std::uint64_t last_bytes = 0;
    double bytes_per_second = 0; // smoothed; 0 before the first bytes
    const analysis::Draw_count* draws = nullptr;
    long last_rows = 0;
    bool finished = false;
    std::mutex drawing; // Tick comes from the ticker's thread
};

// Calls progress.Tick a few times a second on a thread of its own while it
// lives; a long row then moves the line. Stops before the line ends: declare
// it after the Progress it ticks.
class Progress_ticker {
public:
    explicit Progress_ticker(Progress& progress);
    ~Progress_ticker();
    Progress_ticker(const Progress_ticker&) = delete;
    Progress_ticker& operator=(const Progress_ticker&) = delete;

private:
    std::mutex waiting;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

} // namespace cli

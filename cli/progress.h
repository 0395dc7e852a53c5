#pragma once
// Progress of a long run on standard error: rows done, rows per second, and
// the time left, estimated from the bytes read so far against the file's
// size (no first pass to count the rows). The time left follows the rate of
// the last few seconds, smoothed so that one quick or slow stretch does not
// throw it about. Redrawn in place a few times a second; silent when
// disabled (standard error is no terminal).

#include <chrono>
#include <csignal>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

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

private:
    void Draw(long rows, std::uint64_t bytes_read, std::chrono::steady_clock::time_point now);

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
};

} // namespace cli

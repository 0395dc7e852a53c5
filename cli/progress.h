#pragma once
// Progress of a long run on standard error: rows done, rows per second, and
// the time left, estimated from the bytes read so far against the file's
// size (no first pass to count the rows). Redrawn in place a few times a
// second; silent when disabled (standard error is no terminal).

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace cli {

class Progress {
public:
    // total_bytes: the input's size, 0 when unknown (then no time left).
    // unit: what the count counts, as the line names it.
    Progress(std::ostream& err, bool enabled, std::uint64_t total_bytes, std::string unit = "rows");

    void Update(long rows, std::uint64_t bytes_read);
    // Ends the progress line.
    void Finish(long rows, std::uint64_t bytes_read);

private:
    void Draw(long rows, std::uint64_t bytes_read, std::chrono::steady_clock::time_point now);

    std::ostream& err;
    bool enabled;
    std::uint64_t total_bytes;
    std::string unit;
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point last_drawn;
    bool drawn = false;
};

} // namespace cli

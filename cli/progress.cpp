#include "progress.h"

#include <cstdio>
#include <utility>

namespace cli {

namespace {

constexpr auto Redraw_interval = std::chrono::milliseconds(250);

std::string Minutes_seconds(double seconds)
{
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

Progress::Progress(std::ostream& stream, bool on, std::uint64_t total, std::string counted)
    : err(stream), enabled(on), total_bytes(total), unit(std::move(counted)), start(std::chrono::steady_clock::now()),
      last_drawn(start)
{
}

void Progress::Update(long rows, std::uint64_t bytes_read)
{
    if (!enabled) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_drawn < Redraw_interval) return;
    Draw(rows, bytes_read, now);
}

void Progress::Finish(long rows, std::uint64_t bytes_read)
{
    if (!enabled || !drawn) return;
    Draw(rows, bytes_read, std::chrono::steady_clock::now());
    err << '\n' << std::flush;
}

void Progress::Draw(long rows, std::uint64_t bytes_read, std::chrono::steady_clock::time_point now)
{
    last_drawn = now;
    drawn = true;
    const double elapsed = std::chrono::duration<double>(now - start).count();
    std::string line(1, '\r');
    line += std::to_string(rows);
    line += ' ' + unit;
    if (elapsed > 0) line += ", " + std::to_string(static_cast<long>(rows / elapsed)) + ' ' + unit + "/s";
    if (total_bytes > 0 && bytes_read > 0 && bytes_read <= total_bytes) {
        const double left = elapsed * static_cast<double>(total_bytes - bytes_read) / static_cast<double>(bytes_read);
        line += ", about " + Minutes_seconds(left) + " left";
    }
    err << line << "   " << std::flush;
}

} // namespace cli

#include "progress.h"

#include <cmath>
#include <cstdio>
#include <system_error>
#include <utility>

namespace cli {

volatile std::sig_atomic_t Progress_line_open = 0;

namespace {

constexpr auto Redraw_interval = std::chrono::milliseconds(250);
// The rate's memory: a stretch this long ago weighs 1/e of a new one.
constexpr double Rate_memory_seconds = 5;

std::string Minutes_seconds(double seconds)
{
    const long whole = static_cast<long>(seconds + 0.5);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

} // namespace

Progress::Progress(std::ostream& stream, bool on, std::uint64_t total, std::string counted, Clock now)
    : err(stream), enabled(on), total_bytes(total), unit(std::move(counted)), clock(std::move(now)), start(clock()),
      last_drawn(start)
{
}

Progress::~Progress()
{
    // A run that stops with an error: its message starts on a line of its own.
    const std::lock_guard lock(drawing);
    if (enabled && drawn && Progress_line_open) {
        err << '\n' << std::flush;
        Progress_line_open = 0;
    }
}

void Progress::Update(long rows, std::uint64_t bytes_read)
{
    if (!enabled) return;
    const std::lock_guard lock(drawing);
    const auto now = clock();
    if (now - last_drawn < Redraw_interval) return;
    Draw(rows, bytes_read, now);
}

void Progress::Watch(const analysis::Draw_count& count)
{
    const std::lock_guard lock(drawing);
    draws = &count;
}

void Progress::Tick()
{
    if (!enabled) return;
    const std::lock_guard lock(drawing);
    if (finished || !draws || draws->In_flight() < 0) return;
    const auto now = clock();
    if (now - last_drawn < Redraw_interval) return;
    // No bytes were read meanwhile: the rate stays as the rows left it.
    Draw(last_rows, last_bytes, now, false);
}

void Progress::Finish(long rows, std::uint64_t bytes_read)
{
    if (!enabled) return;
    const std::lock_guard lock(drawing);
    finished = true;
    if (!drawn) return;
    Draw(rows, bytes_read, clock());
    err << '\n' << std::flush;
    Progress_line_open = 0;
}

void Progress::Draw(long rows, std::uint64_t bytes_read, std::chrono::steady_clock::time_point now, bool measure)
{
    const double elapsed = std::chrono::duration<double>(now - start).count();
    const double stretch = std::chrono::duration<double>(now - last_drawn).count();
    if (measure && stretch > 0 && bytes_read >= last_bytes) {
        const double rate = static_cast<double>(bytes_read - last_bytes) / stretch;
        // The first stretch is the whole rate known; later ones are weighed
        // by their length against the rate's memory.
        const double weight = drawn ? 1 - std::exp(-stretch / Rate_memory_seconds) : 1;
        bytes_per_second += weight * (rate - bytes_per_second);
    }
    last_drawn = now;
    last_bytes = bytes_read;
    last_rows = rows;
    drawn = true;
    std::string line(1, '\r');
    line += std::to_string(rows);
    line += ' ' + unit;
    if (elapsed > 0) line += ", " + std::to_string(static_cast<long>(rows / elapsed)) + ' ' + unit + "/s";
    // A row may run several tests one after another: the share is of the
    // tests under way, not of the whole row.
    if (const double share = draws ? draws->In_flight() : -1; share >= 0)
        line += ", tests under way " + std::to_string(static_cast<int>(100 * share)) + "% drawn";
    if (total_bytes > 0 && bytes_read > 0 && bytes_read <= total_bytes && bytes_per_second > 0) {
        const double left = static_cast<double>(total_bytes - bytes_read) / bytes_per_second;
        line += ", about " + Minutes_seconds(left) + " left";
    }
    err << line << "   " << std::flush;
    Progress_line_open = 1;
}

Progress_ticker::Progress_ticker(Progress& progress)
{
    // Where no second thread can start (the page's module runs on one), the
    // line is redrawn between rows only; the rows themselves go on.
    try {
        thread = std::thread([this, &progress] {
            std::unique_lock lock(waiting);
            while (!wake.wait_for(lock, Redraw_interval, [this] { return stop; })) progress.Tick();
        });
    } catch (const std::system_error&) {
    }
}

Progress_ticker::~Progress_ticker()
{
    {
        const std::lock_guard lock(waiting);
        stop = true;
    }
    wake.notify_one();
    if (thread.joinable()) thread.join();
}

} // namespace cli

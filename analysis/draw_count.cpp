#include "draw_count.h"

#include <algorithm>

namespace analysis {

double Draw_count::In_flight() const
{
    // Read oldest first: a test that ends between the reads can only make
    // the share look a little larger, never the difference negative.
    const std::int64_t ended = finished.load(std::memory_order_relaxed);
    const std::int64_t made = done.load(std::memory_order_relaxed);
    const std::int64_t all = asked.load(std::memory_order_relaxed);
    if (all <= ended) return -1;
    return std::clamp(static_cast<double>(made - ended) / static_cast<double>(all - ended), 0.0, 1.0);
}

Draw_tally::Draw_tally(Draw_count* counter, std::int64_t n) : count(counter), draws(n)
{
    if (count) count->asked.fetch_add(draws, std::memory_order_relaxed);
}

Draw_tally::~Draw_tally()
{
    if (!count) return;
    count->done.fetch_add(draws - counted, std::memory_order_relaxed);
    count->finished.fetch_add(draws, std::memory_order_relaxed);
}

} // namespace analysis

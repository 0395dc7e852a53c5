// Exact order statistics of a large Monte Carlo sample without a selection
// over all of it: a sorted subsample of every k-th value brackets each wanted
// order statistic between two of its values; one pass counts the values
// below the lower one and gathers those in between, a few thousand of a
// hundred thousand, and the selection runs on those alone. The counts show
// whether the wanted ranks fell inside; where they did not (ties, a
// pathological order), the selection over the whole sample decides. Either
// way the result is the same order statistics, so the same bits.

#include "sample_percentiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace analysis {

namespace {

// Selects the order statistic at index h's floor among [first, values.end())
// and the one after it; everything before first is already no larger.
Order_bracket Select(std::vector<double>& values, std::vector<double>::iterator first, double h)
{
    auto index = static_cast<std::ptrdiff_t>(std::floor(h));
    auto at = values.begin() + index;
    std::nth_element(first, at, values.end());
    Order_bracket bracket;
    bracket.below = *at;
    bracket.weight = h - static_cast<double>(index);
    // nth_element leaves only values no smaller than *at after it, so the
    // next order statistic is their minimum.
    bracket.above = at + 1 == values.end() ? *at : *std::min_element(at + 1, values.end());
    return bracket;
}

// Below this size the selection over the whole sample is as quick.
constexpr std::size_t Smallest_windowed = 8192;
constexpr std::size_t Subsample = 1024;

// Values from lowest to highest whose ranks in the sample are known to lie
// from first_rank on: the ones the pass gathered.
struct Window {
    double lowest = 0, highest = 0;
    std::size_t first_rank = 0;
    std::vector<double> values;

    // The bracket at h, when both of its order statistics lie inside.
    bool Select(double h, std::size_t sample_size, Order_bracket& bracket)
    {
        const auto index = static_cast<std::size_t>(std::floor(h));
        const std::size_t needed = index + 1 < sample_size ? index + 2 : index + 1;
        if (index < first_rank || needed > first_rank + values.size()) return false;
        auto at = values.begin() + static_cast<std::ptrdiff_t>(index - first_rank);
        std::nth_element(values.begin(), at, values.end());
        bracket.below = *at;
        bracket.weight = h - static_cast<double>(index);
        bracket.above = index + 1 < sample_size ? *std::min_element(at + 1, values.end()) : *at;
        return true;
    }
};

// The window around rank h of the sample, from its sorted subsample taken
// at stride: a margin of some five standard deviations of the subsample's
// own rank on either side.
Window Window_around(const std::array<double, Subsample>& sorted, double h, std::size_t sample_size)
{
    const double q = h / static_cast<double>(sample_size - 1);
    const double centre = q * static_cast<double>(Subsample);
    const double margin = 5 * std::sqrt(static_cast<double>(Subsample) * q * (1 - q)) + 3;
    const auto at = [&](double position) {
        return sorted[static_cast<std::size_t>(std::clamp(position, 0.0, static_cast<double>(Subsample - 1)))];
    };
    Window window;
    window.lowest = at(std::floor(centre - margin));
    window.highest = at(std::ceil(centre + margin));
    return window;
}

std::vector<double>& Gathered(int which)
{
    thread_local std::array<std::vector<double>, 2> buffers;
    return buffers[which];
}

bool Windowed_brackets(const std::vector<double>& values, double h_lower, double h_upper, Bracket_pair& pair)
{
    const std::size_t size = values.size();
    std::array<double, Subsample> sorted;
    const std::size_t stride = size / Subsample;
    for (std::size_t i = 0; i < Subsample; ++i) sorted[i] = values[i * stride + stride / 2];
    std::sort(sorted.begin(), sorted.end());
    Window lower = Window_around(sorted, h_lower, size);
    Window upper = Window_around(sorted, h_upper, size);
    lower.values.swap(Gathered(0));
    upper.values.swap(Gathered(1));
    lower.values.clear();
    upper.values.clear();
    for (double v : values) {
        lower.first_rank += v < lower.lowest;
        upper.first_rank += v < upper.lowest;
        if (v >= lower.lowest && v <= lower.highest) lower.values.push_back(v);
        if (v >= upper.lowest && v <= upper.highest) upper.values.push_back(v);
    }
    const bool found = lower.Select(h_lower, size, pair.lower) && upper.Select(h_upper, size, pair.upper);
    lower.values.swap(Gathered(0));
    upper.values.swap(Gathered(1));
    return found;
}

} // namespace

Bracket_pair Percentile_brackets(std::vector<double>& values, double lower_q, double upper_q)
{
    if (values.empty()) throw std::invalid_argument("percentiles of an empty sample");
    const double last = static_cast<double>(values.size() - 1);
    double h_lower = last * lower_q;
    double h_upper = last * upper_q;
    Bracket_pair pair;
    if (values.size() >= Smallest_windowed && Windowed_brackets(values, h_lower, h_upper, pair)) return pair;
    pair.lower = Select(values, values.begin(), h_lower);
    // The lower selection has partitioned the sample at floor(h_lower), so the
    // upper one searches only the part after it.
    auto from = values.begin() + static_cast<std::ptrdiff_t>(std::floor(h_lower));
    pair.upper = Select(values, from, h_upper);
    return pair;
}

Bracket_pair Central_95_brackets(std::vector<double>& values) { return Percentile_brackets(values, 0.025, 0.975); }

} // namespace analysis

#include "sample_percentiles.h"

#include <algorithm>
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

} // namespace

Bracket_pair Percentile_brackets(std::vector<double>& values, double lower_q, double upper_q)
{
    if (values.empty()) throw std::invalid_argument("percentiles of an empty sample");
    const double last = static_cast<double>(values.size() - 1);
    double h_lower = last * lower_q;
    double h_upper = last * upper_q;
    Bracket_pair pair;
    pair.lower = Select(values, values.begin(), h_lower);
    // The lower selection has partitioned the sample at floor(h_lower), so the
    // upper one searches only the part after it.
    auto from = values.begin() + static_cast<std::ptrdiff_t>(std::floor(h_lower));
    pair.upper = Select(values, from, h_upper);
    return pair;
}

Bracket_pair Central_95_brackets(std::vector<double>& values) { return Percentile_brackets(values, 0.025, 0.975); }

} // namespace analysis

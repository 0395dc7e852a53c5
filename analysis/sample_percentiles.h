#pragma once
// Percentiles of a Monte Carlo sample by one rule throughout: linear
// interpolation between order statistics (the rule numbered 7 in the usual
// catalogue of sample quantiles, the default of most statistics packages).
// For a sorted sample x[0..N-1] and level q, h = (N - 1) q and the percentile
// is x[floor h] + (h - floor h) (x[floor h + 1] - x[floor h]).

#include <vector>

namespace analysis {

// The two order statistics around one percentile and the share of the upper.
struct Order_bracket {
    double below = 0;
    double above = 0;
    double weight = 0;

    double Value() const { return below + weight * (above - below); }
    // The percentile of f(x) for a nondecreasing f: the order statistics of
    // f(x) are f of those of x, so one selection serves both samples.
    template <class F>
    double Value_of(F f) const
    {
        double low = f(below);
        return low + weight * (f(above) - low);
    }
};

struct Bracket_pair {
    Order_bracket lower;
    Order_bracket upper;
};

// The brackets of the levels lower_q <= upper_q in [0, 1] of a nonempty
// sample. Exact selection, not a full sort: the values may be reordered.
Bracket_pair Percentile_brackets(std::vector<double>& values, double lower_q, double upper_q);

// The 2.5th and 97.5th percentiles, the limits of a 95% interval.
Bracket_pair Central_95_brackets(std::vector<double>& values);

} // namespace analysis

#pragma once
// Statistical checks of the random samplers: with fixed seeds, the sample
// moments and the empirical distribution function at a few points must agree
// with the distribution's own closed forms.

#include "distrib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace distrib_test {

using distrib::Extended;

struct Sample_summary {
    Extended mean = 0;
    Extended variance = 0;
    std::vector<Extended> draws;
};

inline Sample_summary Draw(const distrib::tDistribution& d, int count)
{
    distrib::Seed_1 = 20240611;
    distrib::Seed_2 = 1103515245;
    Sample_summary s;
    s.draws.reserve(static_cast<std::size_t>(count));
    Extended sum = 0;
    for (int i = 0; i < count; ++i) {
        const Extended x = d.Random_value();
        s.draws.push_back(x);
        sum += x;
    }
    s.mean = sum / count;
    Extended sum_sq = 0;
    for (Extended x : s.draws) sum_sq += (x - s.mean) * (x - s.mean);
    s.variance = sum_sq / (count - 1);
    return s;
}

// Largest distance between the empirical distribution function and cdf at
// the given points (a Kolmogorov-type statistic on a few points).
inline Extended Cdf_distance(const Sample_summary& s, const std::function<Extended(Extended)>& cdf,
                                const std::vector<Extended>& points)
{
    Extended worst = 0;
    for (Extended x : points) {
        Extended below = 0;
        for (Extended v : s.draws)
            if (v <= x) below += 1;
        worst = std::max(worst, std::fabs(below / static_cast<Extended>(s.draws.size()) - cdf(x)));
    }
    return worst;
}

} // namespace distrib_test

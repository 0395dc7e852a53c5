#pragma once
// The noncentral t distribution: the index range of its series and the shared
// evaluation of Cdf and Density (internal header).

#include "distrib.h"

#include <cstdint>

namespace distrib {

// The index range of the Poisson-weighted series for L = Delta²/2: the sums
// start at k, L rounded to the nearest integer (ties to even), and run down
// to kmin = max(0, floor(L - 8 sqrt(L))).
struct Series_indices {
    std::int64_t k;
    std::int64_t kmin;
};
Series_indices Non_central_t_series_indices(Extended L);

// Cdf(t) and Density(t) of d, the same values as the two separate calls, with
// their common preparation done once; it serves the Newton steps of the
// quantile search.
void Non_central_t_cdf_and_density(const tNon_central_t_distribution& d, Extended t, Extended& cdf,
                                   Extended& density);

} // namespace distrib

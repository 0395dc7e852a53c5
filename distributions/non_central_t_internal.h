#pragma once
// The noncentral t distribution's shared evaluation of Cdf and Density
// (internal header).

#include "distrib.h"

namespace distrib {

// Cdf(t) and Density(t) of d, the same values as the two separate calls, with
// their common preparation done once; it serves the Newton steps of the
// quantile search.
void Non_central_t_cdf_and_density(const tNon_central_t_distribution& d, long double t, long double& cdf,
                                   long double& density);

} // namespace distrib

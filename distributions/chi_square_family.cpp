// The support, the distribution function, the upper tail and the density at
// the support's ends, shared by the chi-square and F distributions and their
// noncentral laws; each law supplies the inside.

#include "distrib.h"
#include "fp_checks.h"

namespace distrib {

void tChi_square_family::Set_support(Extended origin_df)
{
    origin_df_ = origin_df;
    Support_lower = 0;
}

bool tChi_square_family::In_support(Extended x) const
{
    // Below 2 degrees of freedom the density is unbounded at 0.
    if (origin_df_ >= 2) return tContinuous_distribution::In_support(x);
    return fp::Number(x) > 0 && x <= Infinite_bound;
}

Extended tChi_square_family::Density(Extended x) const
{
    if (!In_support(x)) return 0;
    if (x > 0) return Inside_density(x);
    return Same_value(origin_df_, 2) ? Origin_density() : 0;
}

Extended tChi_square_family::Cdf(Extended x) const
{
    if (!In_support(x)) return x <= 0 ? 0 : 1;
    return x == 0 ? 0 : Tail(x, false);
}

Extended tChi_square_family::Upper_tail(Extended x) const
{
    if (!In_support(x)) return x <= 0 ? 1 : 0;
    return x == 0 ? 1 : Tail(x, true);
}

} // namespace distrib

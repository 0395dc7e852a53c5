#pragma once
// The confidence limits as first defined, kept as the reference for the fast
// search: a whole quantile search of the noncentral t at every step of the
// bracket and the bisection, and the percentage cut off at 6.5 standard
// deviates without searching. Slow (milliseconds a limit at small n,
// seconds near the end of the range); for tests and benchmarks only.

#include <cmath>

#include "Raruzid_Izivid_Oravuv.h"
#include "confidence_limits.h"
#include "distrib.h"

namespace analysis_test {

using distrib::Extended;

// Whether the root lies beyond end (above a positive end, below a negative
// one): the q-quantile rises with delta and lies below v where Cdf(v) > q.
inline bool Literal_root_beyond(Extended df, Extended v, Extended q, Extended end)
{
    distrib::tNon_central_t_distribution dist(df, end);
    Extended p = dist.Cdf(v);
    return end > 0 ? p > q : p < q;
}

inline Extended Literal_doubled(Extended end)
{
    if (std::fabs(end) >= 32768.0L) throw analysis::ESearch_range_error();
    return 2 * end;
}

inline void Literal_check_range(Extended df, Extended v, Extended q, Extended end)
{
    if (std::fabs(end) != 1024.0L) return;
    if (Literal_root_beyond(df, v, q, end > 0 ? 32768.0L : -32768.0L)) throw analysis::ESearch_range_error();
}

inline Extended Literal_noncentrality_limit(Extended df, Extended v, Extended q)
{
    distrib::tNon_central_t_distribution dist(df, 1.0L);
    Extended lo = -1;
    Extended hi = 1;
    while (v > dist.Quantile(q)) {
        lo = hi;
        hi = Literal_doubled(hi);
        Literal_check_range(df, v, q, hi);
        dist.Set_parameters(df, hi, 0);
    }
    if (lo < 0) {
        dist.Set_parameters(df, lo, 0);
        while (v < dist.Quantile(q)) {
            hi = lo;
            lo = Literal_doubled(lo);
            Literal_check_range(df, v, q, lo);
            dist.Set_parameters(df, lo, 0);
        }
    }
    Extended mid;
    do {
        mid = (lo + hi) / 2;
        dist.Set_parameters(df, mid, 0);
        if (v <= dist.Quantile(q))
            hi = mid;
        else
            lo = mid;
    } while (hi - lo >= 1e-6L);
    return mid;
}

// Whether the analysis first skipped the search: the limit lies beyond 6.5
// standard deviates, on the side of v.
inline bool Literal_cut_off(int n, double v, Extended q)
{
    const Extended tail_end = std::copysign(6.5 * std::sqrt(static_cast<double>(n)), v);
    return v != 0 && std::fabs(tail_end) < 32768.0L && Literal_root_beyond(n - 1, v, q, tail_end);
}

// The limit as the analysis first reported it: the search skipped where the
// limit lies beyond 6.5 standard deviates, delta then the cut-off point.
inline analysis::Limit Literal_abnormality_limit(int n, double v, Extended q)
{
    const double root_n = std::sqrt(static_cast<double>(n));
    const Extended df = n - 1;
    if (Literal_cut_off(n, v, q)) {
        const Extended tail_end = std::copysign(6.5 * root_n, v);
        if (Literal_root_beyond(df, v, q, std::copysign(32768.0L, v))) throw analysis::ESearch_range_error();
        return {tail_end, 100 * Raruzid_Izivid_Oravuv::Normal_cdf(static_cast<double>(tail_end) / root_n)};
    }
    const Extended delta = Literal_noncentrality_limit(df, v, q);
    return {delta, 100 * Raruzid_Izivid_Oravuv::Normal_cdf(static_cast<double>(delta) / root_n)};
}

} // namespace analysis_test

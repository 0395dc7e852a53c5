// Confidence limits on the abnormality of a score: the limits on the
// noncentrality delta of the noncentral t distribution at which the observed
// score, scaled by sqrt(n), is its 97.5th and 2.5th percentile, each turned
// into a percentage by the normal distribution function. Each search costs
// about 21 quantile searches plus one per doubling of the bracket.

#include "confidence_limits.h"

#include <cmath>

#include "Raruzid_Izivid_Oravuv.h"
#include "distrib.h"

namespace analysis {

namespace {

constexpr long double Bisection_width = 1e-6L;
// The series of the noncentral t hold for delta^2 / 2 up to 2^31 - 1, that is
// |delta| below 65536. The bracket ends are powers of two, so the search
// stops before it would ask for +-65536.
constexpr long double Largest_bracket_end = 32768.0L;

// The cost of a quantile grows with |delta| (the series sums about
// 5.7 |delta| terms), so the last doublings before the range ends cost
// seconds. Once the bracket reaches this size, one distribution-function
// value at the end of the range tells whether the root lies within it at
// all: the q-quantile at delta is below v exactly when Cdf(v) > q there.
constexpr long double Range_check_end = 1024.0L;

long double Doubled(long double end)
{
    if (std::fabs(end) >= Largest_bracket_end) throw ESearch_range_error();
    return 2 * end;
}

// Beyond this many standard deviates the percentage prints as 0 or 100.
constexpr double Settled_tail = 6.5;

// Whether the noncentrality at which v is the q-quantile lies beyond end
// (above a positive end, below a negative one): the q-quantile rises with
// delta, and it lies below v exactly where Cdf(v) > q.
bool Root_beyond(long double df, long double v, long double q, long double end)
{
    distrib::tNon_central_t_distribution dist(df, end);
    long double p = dist.Cdf(v);
    return end > 0 ? p > q : p < q;
}

// Throws when even delta = +-Largest_bracket_end (by the sign of end) leaves
// the q-quantile on the same side of v, so that the search would have to
// leave the range.
void Check_root_within_range(long double df, long double v, long double q, long double end)
{
    if (std::fabs(end) != Range_check_end) return;
    bool upward = end > 0;
    if (Root_beyond(df, v, q, upward ? Largest_bracket_end : -Largest_bracket_end)) throw ESearch_range_error();
}

} // namespace

ESearch_range_error::ESearch_range_error()
    : std::runtime_error("Die Konfidenzgrenzen können für diese Eingaben nicht berechnet werden: der "
                         "Nichtzentralitätsparameter der Suche läge außerhalb von -32768 bis 32768")
{
}

long double Noncentrality_limit(long double df, long double v, long double q)
{
    distrib::tNon_central_t_distribution dist(df, 1.0L);
    long double lo = -1;
    long double hi = 1;
    while (v > dist.Quantile(q)) {
        lo = hi;
        hi = Doubled(hi);
        Check_root_within_range(df, v, q, hi);
        dist.Set_parameters(df, hi, 0);
    }
    if (lo < 0) {
        dist.Set_parameters(df, lo, 0);
        while (v < dist.Quantile(q)) {
            hi = lo;
            lo = Doubled(lo);
            Check_root_within_range(df, v, q, lo);
            dist.Set_parameters(df, lo, 0);
        }
    }
    long double mid;
    do {
        mid = (lo + hi) / 2;
        dist.Set_parameters(df, mid, 0);
        if (v <= dist.Quantile(q))
            hi = mid;
        else
            lo = mid;
    } while (hi - lo >= Bisection_width);
    return mid;
}

double Percentage_limit(int n, double v, long double q) { return Abnormality_limit(n, v, q).percent; }

Limit Abnormality_limit(int n, double v, long double q)
{
    const double root_n = std::sqrt(static_cast<double>(n));
    const long double df = n - 1;
    // Far in a tail the printed percentage no longer depends on where the
    // limit lies: beyond 6.5 standard deviates Normal_cdf is within 1e-9 of
    // 0 or 1, printed 0.000000% or 100.000000%. One distribution-function
    // value tells whether the limit lies out there; then the bisection, which
    // there costs seconds, is spared. A limit beyond the computable range
    // still fails, as the search itself would.
    if (v != 0) {
        const long double tail_end = std::copysign(Settled_tail * root_n, v);
        if (std::fabs(tail_end) < Largest_bracket_end && Root_beyond(df, v, q, tail_end)) {
            if (Root_beyond(df, v, q, std::copysign(Largest_bracket_end, v))) throw ESearch_range_error();
            return {tail_end, 100 * Raruzid_Izivid_Oravuv::Normal_cdf(static_cast<double>(tail_end) / root_n)};
        }
    }
    const long double delta = Noncentrality_limit(df, v, q);
    return {delta, 100 * Raruzid_Izivid_Oravuv::Normal_cdf(static_cast<double>(delta) / root_n)};
}

} // namespace analysis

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

// Throws when even delta = +-Largest_bracket_end (by the sign of end) leaves
// the q-quantile on the same side of v, so that the search would have to
// leave the range. Leaves dist at that end; the caller sets it again.
void Check_root_within_range(distrib::tNon_central_t_distribution& dist, long double df, long double v,
                             long double q, long double end)
{
    if (std::fabs(end) != Range_check_end) return;
    bool upward = end > 0;
    dist.Set_parameters(df, upward ? Largest_bracket_end : -Largest_bracket_end, 0);
    long double p = dist.Cdf(v);
    if (upward ? p > q : p < q) throw ESearch_range_error();
}

} // namespace

ESearch_range_error::ESearch_range_error()
    : std::runtime_error("Die Konfidenzgrenzen können für diese Eingaben nicht berechnet werden: der "
                         "Nichtzentralitätsparameter der Suche läge außerhalb von -65536 bis 65536")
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
        Check_root_within_range(dist, df, v, q, hi);
        dist.Set_parameters(df, hi, 0);
    }
    if (lo < 0) {
        dist.Set_parameters(df, lo, 0);
        while (v < dist.Quantile(q)) {
            hi = lo;
            lo = Doubled(lo);
            Check_root_within_range(dist, df, v, q, lo);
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

double Percentage_limit(int n, double v, long double q)
{
    double root_n = std::sqrt(static_cast<double>(n));
    double delta = static_cast<double>(Noncentrality_limit(n - 1, v, q));
    return 100 * Raruzid_Izivid_Oravuv::Normal_cdf(delta / root_n);
}

} // namespace analysis

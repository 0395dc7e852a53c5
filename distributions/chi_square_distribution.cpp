// Chi-square distribution with real Df > 0: the gamma law of shape Df/2 and
// rate 1/2.
//
// Cdf and Upper_tail: the incomplete gamma function P(Df/2, x/2) and
// Q(Df/2, x/2) of Gamma_tails, the smaller of the two by its own series or
// fraction, so both tails keep their relative accuracy (about 1e-17 for Df up
// to some thousands; the logarithm of the prefactor, of size Df ln x, sets the
// limit beyond). Density in the logarithm with Ln_gamma_extended. Quantile by
// Falling_root on the logarithm of the smaller tail, which is close to linear
// in x in the far upper tail and in ln x near 0, to a relative 1e-15.

#include "distrib.h"
#include "extended_gamma_beta.h"
#include "falling_root.h"
#include "fp_checks.h"

namespace distrib {

using fp::Exp;
using fp::Ln;

namespace {
constexpr long double ln_2 = 0.693147180559945309417232121458176568L;
}

tChi_square_distribution::tChi_square_distribution(long double df)
{
    Parameter_count = 1;
    Parameters[1] = {df, false, 0, Infinite_bound};
    Set_parameters(df, 0, 0);
}

bool tChi_square_distribution::Set_parameters(long double p1, long double p2, long double p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Df = p1;
    Set_support(Df);
    return result;
}

long double tChi_square_distribution::Tail(long double x, bool upper) const
{
    const Tails t = Gamma_tails(x / 2, Df / 2);
    return upper ? t.upper : t.lower;
}

long double tChi_square_distribution::Inside_density(long double x) const
{
    const long double a = Df / 2;
    return Exp((a - 1) * Ln(x / 2) - x / 2 - ln_2 - Ln_gamma_extended(a));
}

long double tChi_square_distribution::Origin_density() const
{
    return 0.5L; // the exponential density at its origin
}

long double tChi_square_distribution::Quantile(long double p) const
{
    Raise_if_out_of_range(Below_lower_bound, p, 0);
    Raise_if_out_of_range(Above_upper_bound, p, 1);
    if (p == 0) return Support_lower;
    if (p == 1) return Support_upper;
    const bool upper = p > 0.5L;
    const long double ln_target = upper ? Ln(1 - p) : Ln(p);
    const long double a = Df / 2;
    // ln p - ln P(x) or ln Q(x) - ln(1 - p): both fall in x, with the slope
    // -density/tail; the density is a step / x.
    const auto at = [&](long double x) -> Search_point {
        const Tails t = Gamma_tails(x / 2, a);
        const long double tail = upper ? t.upper : t.lower;
        // A lower tail that underflowed lies far below the root, an upper one far above it.
        if (!(tail > 0)) return {upper ? -1.0L : 1.0L, 0, false};
        const long double ln_tail = Ln(tail);
        return {upper ? ln_tail - ln_target : ln_target - ln_tail, -fp::Div(a * t.step / x, tail), true};
    };
    return Falling_root(at, Df);
}

long double tChi_square_distribution::Mean() const
{
    return Df;
}

long double tChi_square_distribution::Variance() const
{
    return 2 * Df;
}

} // namespace distrib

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
constexpr Extended ln_2 = 0.693147180559945309417232121458176568L;
}

tChi_square_distribution::tChi_square_distribution(Extended df)
{
    Parameter_count = 1;
    Parameters[1] = {df, false, 0, Infinite_bound};
    Set_parameters(df, 0, 0);
}

bool tChi_square_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Df = p1;
    Set_support(Df);
    return result;
}

Extended tChi_square_distribution::Tail(Extended x, bool upper) const
{
    const Tails t = Gamma_tails(x / 2, Df / 2);
    return upper ? t.upper : t.lower;
}

Extended tChi_square_distribution::Inside_density(Extended x) const
{
    const Extended a = Df / 2;
    return Exp((a - 1) * Ln(x / 2) - x / 2 - ln_2 - Ln_gamma_extended(a));
}

Extended tChi_square_distribution::Origin_density() const
{
    return 0.5_ext; // the exponential density at its origin
}

Extended tChi_square_distribution::Quantile(Extended p) const
{
    Raise_if_out_of_range(Below_lower_bound, p, 0);
    Raise_if_out_of_range(Above_upper_bound, p, 1);
    if (p == 0) return Support_lower;
    if (p == 1) return Support_upper;
    const bool upper = p > 0.5_ext;
    const Extended ln_target = upper ? Ln(1 - p) : Ln(p);
    const Extended a = Df / 2;
    // ln p - ln P(x) or ln Q(x) - ln(1 - p): both fall in x, with the slope
    // -density/tail; the density is a step / x.
    const auto at = [&](Extended x) -> Search_point {
        const Tails t = Gamma_tails(x / 2, a);
        const Extended tail = upper ? t.upper : t.lower;
        // A lower tail that underflowed lies far below the root, an upper one far above it.
        if (!(tail > 0)) return {upper ? -1.0_ext : 1.0_ext, 0, false};
        const Extended ln_tail = Ln(tail);
        return {upper ? ln_tail - ln_target : ln_target - ln_tail, -fp::Div(a * t.step / x, tail), true};
    };
    return Falling_root(at, Df);
}

Extended tChi_square_distribution::Mean() const
{
    return Df;
}

Extended tChi_square_distribution::Variance() const
{
    return 2 * Df;
}

} // namespace distrib

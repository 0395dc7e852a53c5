// Log-gamma and both tails of the incomplete gamma and beta functions in full
// extended precision, for the chi-square and F families.
//
// - Ln_gamma_extended: Stirling's asymptotic series with nine terms for
//   x >= 16 (truncation below 1e-21), below that the recurrence
//   ln Γ(x) = ln Γ(x + n) - ln(x (x + 1) ... (x + n - 1)). About 1e-18
//   absolute; for large x the rounding of (x - 1/2) ln x - x, some
//   x ln x * 1e-19, is the limit (1e-15 at x = 1e5, 2e-9 at x = 1e9).
// - Gamma_tails: the power series of P(a, y) below y = a + 1, the continued
//   fraction of Q(a, y) above it (modified Lentz), each to a relative 5e-19;
//   the other tail as the complement of the one computed, which is then at
//   most about one half.
// - Beta_tails: the continued fraction of I_y(a, b) below the switch point
//   y = (a + 1)/(a + b + 2), of I_c(b, a) with c = 1 - y above it, to a
//   relative 5e-19.
//
// Both fractions and the series need O(sqrt(max(a, b))) terms near the switch
// point, fewer away from it; an Iteration_cap ends a value that cannot settle.
// The prefactors y^a e^-y / Γ(a + 1) and y^a c^b / B(a, b) are formed in the
// logarithm; where they underflow the extended range the tail computed is 0.

#include "extended_gamma_beta.h"
#include "fp_checks.h"
#include "iteration_cap.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace distrib {

using fp::Checked;
using fp::Div;
using fp::Exp;
using fp::Ln;

namespace {

// Rounding in the prefactor (its log-gamma terms are large for tiny or huge
// shapes) can carry a tail computed near 1 a little past it.
Tails From_lower(Extended lower, Extended step)
{
    lower = std::clamp(lower, 0.0_ext, 1.0_ext);
    return {lower, 1 - lower, step};
}

Tails From_upper(Extended upper, Extended step)
{
    upper = std::clamp(upper, 0.0_ext, 1.0_ext);
    return {1 - upper, upper, step};
}

constexpr Extended half_ln_2_pi = 0.918938533204672741780329736405617639861L;
constexpr Extended stirling_from = 16;
// Convergence of the series and fractions: a few units of the extended epsilon.
constexpr Extended settled = 4 * std::numeric_limits<Extended>::epsilon();
// Stand-in for a zero denominator in the fractions (modified Lentz).
constexpr Extended tiny = 1e-4900L;

// Stirling's correction Σ B_2k / (2k (2k - 1) x^(2k - 1)), k = 1 .. 9.
Extended Stirling_correction(Extended x)
{
    static constexpr Extended coefficients[] = {
        1.0L / 12,     -1.0L / 360, 1.0L / 1260,         -1.0L / 1680,         1.0L / 1188,
        -691.0L / 360360, 1.0L / 156, -3617.0L / 122400, 43867.0L / 244188,
    };
    const Extended z = 1 / (x * x);
    Extended sum = 0;
    for (int i = static_cast<int>(std::size(coefficients)) - 1; i >= 0; --i) sum = sum * z + coefficients[i];
    return sum / x;
}

Extended Keep_away_from_zero(Extended v)
{
    return std::fabs(v) < tiny ? tiny : v;
}

// Σ_n y^n / ((a + 1) ... (a + n)), the series of P(a, y) after its prefactor.
Extended Gamma_series_sum(Extended y, Extended a)
{
    Extended term = 1;
    Extended sum = 1;
    Extended n = a;
    Iteration_cap cap;
    do {
        n += 1;
        term *= y / n;
        sum = Checked(sum + term);
        cap.Step();
    } while (term > settled * sum);
    return sum;
}

// The continued fraction 1/(y + 1 - a - 1 (1 - a)/(y + 3 - a - ...)) of
// Q(a, y) = y^a e^-y / Γ(a) times it.
Extended Gamma_fraction_sum(Extended y, Extended a)
{
    Extended b = y + 1 - a;
    Extended c = 1 / tiny;
    Extended d = 1 / Keep_away_from_zero(b);
    Extended h = d;
    Iteration_cap cap;
    for (Extended i = 1;; i += 1) {
        const Extended an = -i * (i - a);
        b += 2;
        d = 1 / Keep_away_from_zero(an * d + b);
        c = Keep_away_from_zero(b + an / c);
        const Extended delta = d * c;
        h = Checked(h * delta);
        if (std::fabs(delta - 1) <= settled) break;
        cap.Step();
    }
    return h;
}

// The continued fraction of I_y(a, b) = y^a (1 - y)^b / (a B(a, b)) times it.
Extended Beta_fraction_sum(Extended y, Extended a, Extended b)
{
    const Extended ab = a + b;
    Extended c = 1;
    Extended d = 1 / Keep_away_from_zero(1 - ab * y / (a + 1));
    Extended h = d;
    Iteration_cap cap;
    for (Extended m = 1;; m += 1) {
        const Extended m2 = 2 * m;
        const Extended even = m * (b - m) * y / ((a - 1 + m2) * (a + m2));
        d = 1 / Keep_away_from_zero(1 + even * d);
        c = Keep_away_from_zero(1 + even / c);
        h *= d * c;
        const Extended odd = -(a + m) * (ab + m) * y / ((a + m2) * (a + 1 + m2));
        d = 1 / Keep_away_from_zero(1 + odd * d);
        c = Keep_away_from_zero(1 + odd / c);
        const Extended delta = d * c;
        h = Checked(h * delta);
        if (std::fabs(delta - 1) <= settled) break;
        cap.Step();
    }
    return h;
}

} // namespace

Extended Ln_gamma_extended(Extended x)
{
    if (!(fp::Number(x) > 0)) fp::Raise_invalid();
    Extended shifted = x;
    Extended product = 1;
    while (shifted < stirling_from) {
        product *= shifted;
        shifted += 1;
    }
    const Extended stirling =
        (shifted - 0.5_ext) * Ln(shifted) - shifted + half_ln_2_pi + Stirling_correction(shifted);
    return Checked(stirling - Ln(product));
}

Tails Gamma_tails(Extended y, Extended a)
{
    if (fp::Number(y) == 0) return {0, 1, 0};
    const Extended step = Exp(a * Ln(y) - y - Ln_gamma_extended(a + 1));
    if (y < a + 1) {
        return From_lower(Checked(step * Gamma_series_sum(y, a)), step);
    }
    return From_upper(Checked(a * step * Gamma_fraction_sum(y, a)), step);
}

Extended Ln_beta_front(Extended ln_y, Extended ln_c, Extended a, Extended b)
{
    const Extended ln_normaliser = Ln_gamma_extended(a + b) - Ln_gamma_extended(a) - Ln_gamma_extended(b);
    return Checked(ln_normaliser + a * ln_y + b * ln_c);
}

Tails Beta_tails(Extended y, Extended c, Extended ln_y, Extended ln_c, Extended a, Extended b)
{
    // y^a c^b / B(a, b), the prefactor of both fractions.
    const Extended front = Exp(Ln_beta_front(ln_y, ln_c, a, b));
    const Extended step = Div(front, a);
    if (y < (a + 1) / (a + b + 2)) {
        return From_lower(Checked(step * Beta_fraction_sum(y, a, b)), step);
    }
    return From_upper(Checked(Div(front, b) * Beta_fraction_sum(c, b, a)), step);
}

} // namespace distrib

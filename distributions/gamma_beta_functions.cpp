// The gamma and beta functions of the distribution module, with power and floor.
//
// - Ln_gamma: a six-term rational series for Gamma(x + 1) around a scaled
//   power of (x + 5.5); about 1e-10 absolute, which
//   limits every result built on it (normalising constants, Poisson weights)
//   to about that relative accuracy.
// - Incomplete_gamma: power series below a + 1, continued fraction (even-odd
//   recurrence with renormalisation) above it.
// - Incomplete_beta: continued fraction with the reflection
//   I_x(a, b) = 1 - I_{1-x}(b, a) above the mean.
//   Any fault inside its evaluation gives the result 1.
// - Power and Floor.
//
// The continued fractions converge in O(sqrt(max(a, b))) steps on their side
// of the switch point; each carries an iteration cap far above that so that a
// value that cannot settle ends in EArgumentError(Iteration_limit_reached)
// instead of a hang.

#include "distrib.h"
#include "fp_checks.h"
#include "iteration_cap.h"
#include "gamma_beta_internal.h"

#include <cmath>

namespace distrib {

using fp::Checked;
using fp::Div;
using fp::Exp;
using fp::Ln;

Extended Ln_gamma(Extended x)
{
    static constexpr Extended coefficients[] = {
        76.18009172947146L,     -86.50532032941677L,   24.01409824083091L,
        -1.231739572450155L,    0.1208650973866179e-2L, -0.5395239384953e-5L,
    };
    Extended y = fp::Number(x) - 1;
    Extended t = y + 5.5_ext;
    t = (y + 0.5_ext) * Ln(t) - t;
    // A divisor y + i is zero only for x = 0, -1, ..., -5.
    if (x <= 0 && x >= -5 && x == std::trunc(x)) fp::Raise_division_by_zero();
    Extended s = 1;
    for (const Extended c : coefficients) {
        y += 1;
        s += c / y;
    }
    return Checked(Ln(2.5066282746310005_ext * s) + t);
}

namespace {

// The sum of the series of P(a, x), before its factor x^a e^-x / Γ(a); x != 0.
Extended Gamma_series_sum(Extended x, Extended a)
{
    Extended ap = a;
    Extended sum = Div(1, a);
    Extended term = sum;
    int n = 1;
    do {
        ap += 1;
        term = Div(term * x, ap);
        sum = Checked(sum + term);
        ++n;
    } while (!(std::fabs(sum) * Tolerance > std::fabs(term)) && n <= 100);
    return sum;
}

// The continued fraction of Q(a, x), before its factor x^a e^-x / Γ(a).
Extended Gamma_fraction_value(Extended x, Extended a)
{
    Extended a0 = 1, a1 = fp::Number(x), b0 = 0, b1 = 1;
    Extended f = 1, g = 0, g_old = 1;
    Extended n = 1;
    Iteration_cap cap;
    do {
        const Extended r = n - a;
        a0 = (a1 + a0 * r) * f;
        b0 = (b1 + b0 * r) * f;
        const Extended s = n * f;
        a1 = Checked(x * a0 + s * a1);
        b1 = Checked(x * b0 + s * b1);
        if (a1 != 0) {
            g_old = g;
            f = 1 / a1;
            g = Checked(b1 * f);
        }
        n += 1;
        cap.Step();
    } while (!(std::fabs(Div(g - g_old, g)) < Tolerance));
    return g;
}

void Check_incomplete_gamma_arguments(Extended x, Extended a)
{
    Raise_if_out_of_range(Below_lower_bound, x, 0);
    Raise_if(x > Infinite_bound, Beyond_infinite_bound);
    Raise_if_out_of_range(Not_above_lower_bound, a, 0);
    Raise_if(a > Infinite_bound, Beyond_infinite_bound);
}

} // namespace

Extended Gamma_series(Extended x, Extended a)
{
    // Only an exact 0 short-cuts: P(a, x) ~ x^a / Γ(a + 1) is far from 0 for
    // tiny x when a is small (P(0.5, 4e-12) is about 2.3e-6).
    if (fp::Number(x) == 0) return 0;
    const Extended sum = Gamma_series_sum(x, a);
    return Checked(sum * Exp(a * Ln(x) - x - Ln_gamma(a)));
}

Extended Gamma_fraction(Extended x, Extended a)
{
    const Extended g = Gamma_fraction_value(x, a);
    return Checked(g * Exp(a * Ln(x) - x - Ln_gamma(a)));
}

Extended Incomplete_gamma(Extended x, Extended a)
{
    Check_incomplete_gamma_arguments(x, a);
    if (x < a + 1) return Gamma_series(x, a);
    return 1 - Gamma_fraction(x, a);
}

Extended Incomplete_gamma_half(Extended x)
{
    // Ln_gamma(1/2) is a constant of the approximation: evaluated once.
    static const Extended ln_gamma_half = Ln_gamma(0.5_ext);
    constexpr Extended a = 0.5L;
    Check_incomplete_gamma_arguments(x, a);
    if (x < a + 1) {
        if (x == 0) return 0;
        const Extended sum = Gamma_series_sum(x, a);
        return Checked(sum * Exp(a * Ln(x) - x - ln_gamma_half));
    }
    const Extended g = Gamma_fraction_value(x, a);
    return 1 - Checked(g * Exp(a * Ln(x) - x - ln_gamma_half));
}

Extended Beta_fraction(Extended x, Extended a, Extended b)
{
    const Extended qab = a + b;
    const Extended qap = a + 1;
    const Extended qam = a - 1;
    Extended am = 1, bm = 1, az = 1;
    Extended m = 1;
    Iteration_cap cap;
    Extended a_old;
    // One pass of the recurrence. Bz is 1 after the first pass, so the later
    // passes take it as the constant: one running value fewer.
    const auto pass = [&](Extended bz) {
        const Extended e = 2 * m;
        // The two coefficients share one division; the renormalisation by
        // Bpp is one more.
        const Extended d_even_num = m * (b - m) * x;
        const Extended d_even_den = (qam + e) * (a + e);
        const Extended d_odd_num = -(a + m) * (qab + m) * x;
        const Extended d_odd_den = (a + e) * (qap + e);
        const Extended both = Div(1, d_even_den * d_odd_den);
        const Extended d_even = d_even_num * d_odd_den * both;
        const Extended d_odd = d_odd_num * d_even_den * both;
        const Extended ap = az + d_even * am;
        const Extended bp = bz + d_even * bm;
        const Extended app = ap + d_odd * az;
        const Extended bpp = bp + d_odd * bz;
        const Extended scale = Div(1, bpp);
        a_old = az;
        am = ap * scale;
        bm = bp * scale;
        az = Checked(app * scale);
        m += 1;
        cap.Step();
    };
    pass(1 - Div(qab * x, qap));
    while (!(std::fabs(az - a_old) < Tolerance * std::fabs(az))) pass(1);
    return az;
}

Extended Incomplete_beta_from_logs(Extended x, Extended a, Extended b, Extended ln_beta_normaliser,
                                      Extended ln_x, Extended ln_1_x)
{
    if (fp::Number(x) <= 0) return 0;
    if (x >= 1) return 1;
    try {
        const Extended bt = Exp(ln_beta_normaliser + a * ln_x + b * ln_1_x);
        if (x < Div(a + 1, a + b + 2)) return Checked(Div(bt * Beta_fraction(x, a, b), a));
        return Checked(1 - Div(bt * Beta_fraction(1 - x, b, a), b));
    } catch (...) {
        // Any fault of the evaluation gives 1, as callers of the incomplete
        // beta function expect.
        return 1;
    }
}

Extended Incomplete_beta_from(Extended x, Extended a, Extended b, Extended ln_beta_normaliser)
{
    if (fp::Number(x) <= 0) return 0;
    if (x >= 1) return 1;
    // For 0 < x < 1 neither logarithm can fault.
    return Incomplete_beta_from_logs(x, a, b, ln_beta_normaliser, Ln(x), Ln(1 - x));
}

Extended Incomplete_beta(Extended x, Extended a, Extended b)
{
    if (fp::Number(x) <= 0) return 0;
    if (x >= 1) return 1;
    Extended ln_beta_normaliser;
    try {
        ln_beta_normaliser = Ln_gamma(a + b) - Ln_gamma(a) - Ln_gamma(b);
    } catch (...) {
        return 1;
    }
    return Incomplete_beta_from(x, a, b, ln_beta_normaliser);
}

namespace {

Extended Whole_power(Extended x, Extended y)
{
    auto n = static_cast<unsigned long long>(std::fabs(y));
    Extended result = 1;
    Extended base = x;
    while (n != 0) {
        if (n & 1u) result = Checked(result * base);
        n >>= 1;
        if (n != 0) base = Checked(base * base);
    }
    return y < 0 ? Div(1, result) : result;
}

} // namespace

Extended Power(Extended x, Extended y)
{
    if (fp::Number(y) == 0) return 1;
    if (fp::Number(x) == 0 && y > 0) return 0;
    if (y == std::trunc(y) && std::fabs(y) <= Infinite_bound) return Whole_power(x, y);
    return Exp(y * Ln(x));
}

std::int32_t Floor(Extended x)
{
    const Extended f = std::floor(fp::Number(x));
    if (!(f >= -2147483648.0_ext && f <= 2147483647.0_ext)) fp::Raise_invalid();
    return static_cast<std::int32_t>(f);
}

} // namespace distrib

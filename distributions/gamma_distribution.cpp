// Gamma distribution with shape α and rate λ (density λ^α x^(α-1) e^(-λx) / Γ(α)).
//
// Distribution function: P(α, λx) by the incomplete gamma function up to
// α = 500 (its series stops after 100 terms, which costs up to some 1e-10 for
// the largest shapes), above that the Wilson–Hilferty cube-root normal
// approximation (absolute error about 5e-3/α, so 1e-5 at α = 501).
// Random values: α = 1 by inversion; α > 1 by ratio of uniforms around the
// mode with quick acceptance and rejection tests;
// α < 1 by the rejection method of Ahrens and Dieter (GS), a mixture of a
// power and an exponential part.

#include "distrib.h"
#include "fp_checks.h"

#include <numbers>

namespace distrib {

using fp::Checked;
using fp::Div;
using fp::Exp;
using fp::Ln;
using fp::Sqrt;

tGamma_distribution::tGamma_distribution(Extended shape, Extended rate)
{
    Parameter_count = 2;
    Parameters[1] = {shape, false, 0, Infinite_bound};
    Parameters[2] = {rate, false, 0, Infinite_bound};
    Set_parameters(shape, rate, 0);
}

bool tGamma_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const Extended old_lower = Support_lower;
    const Extended old_upper = Support_upper;
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    try {
        const Extended shape = p1;
        const Extended log_normaliser = shape * Ln(p2) - Ln_gamma(shape);
        Extended c1 = Sampler_c1;
        Extended c2 = Sampler_c2;
        if (shape > 1) {
            const Extended s = Sqrt(2 * shape - 1);
            // ln(shape - s) - ln(shape - 1) written as ln((shape - 1)/(shape + s)):
            // shape - s = (shape - 1)²/(shape + s) cancels to 0 for shape just above 1.
            c1 = (1 - s) * Sqrt(Exp((shape - 1) * Ln(Div(shape - 1, shape + s)) + s - 1));
            c2 = (1 + s) * Sqrt(Exp((shape - 1) * (Ln(shape + s) - Ln(shape - 1)) - s - 1));
        } else if (shape < 1) {
            c1 = (std::numbers::e_v<Extended> + shape) / std::numbers::e_v<Extended>;
            c2 = Div(1, shape);
        }
        Shape = shape;
        Rate = p2;
        Log_normaliser = log_normaliser;
        Sampler_c1 = c1;
        Sampler_c2 = c2;
        Support_lower = 0;
        Support_upper = Infinite_bound;
    } catch (...) {
        Support_lower = old_lower;
        Support_upper = old_upper;
        throw;
    }
    return result;
}

bool tGamma_distribution::In_support(Extended x) const
{
    if (Shape >= 1) return tContinuous_distribution::In_support(x);
    return fp::Number(x) > 0 && x <= Infinite_bound;
}

Extended tGamma_distribution::Density(Extended x) const
{
    if (In_support(x) && x > 0) return Exp((Shape - 1) * Ln(x) + Log_normaliser - Rate * x);
    if (Same_value(Shape, 1) && x == 0) return Rate; // the exponential density at its origin
    return 0;
}

Extended tGamma_distribution::Cdf(Extended x) const
{
    if (!In_support(x)) return x <= 0 ? 0 : 1;
    if (Shape > 500) {
        const Extended c = Power(Checked(Rate * x) / Shape, 1.0_ext / 3.0_ext);
        const Extended z = c - 1 + 1 / (9 * Shape);
        const Extended g = Incomplete_gamma(Checked(4.5_ext * Shape * z * z), 0.5_ext);
        return z > 0 ? (1 + g) / 2 : (1 - g) / 2;
    }
    return Incomplete_gamma(Checked(Rate * x), Shape);
}

Extended tGamma_distribution::Mean() const
{
    return Div(Shape, Rate);
}

Extended tGamma_distribution::Variance() const
{
    return Div(Shape, Checked(Rate * Rate));
}

Extended tGamma_distribution::Random_value() const
{
    Extended x;
    if (Shape == 1) {
        x = -Ln(Uniform_random());
    } else if (Shape > 1) {
        for (;;) {
            const Extended u = Uniform_random();
            const Extended v = Sampler_c1 + Uniform_random() * (Sampler_c2 - Sampler_c1);
            const Extended y = v / u;
            const Extended w = y + Shape - 1;
            const Extended q = -2 * u * u + 8 * u - 6;
            if (y >= 0) {
                if (-y * y * (y + w) >= w * w * q) { x = w; break; }
                if (-u * y * y <= (2 * u * u - 2) * w) continue;
            } else {
                if (-y * y >= q * w) { x = w; break; }
                if (-u * y * y <= (2 * u * u - 2) * (Shape - 1)) continue;
            }
            if (w <= 0) continue;
            if (2 * Ln(u) + y <= (Shape - 1) * Ln(y / (Shape - 1) + 1)) { x = w; break; }
        }
    } else {
        const Extended b = Sampler_c1;
        for (;;) {
            const Extended u = Uniform_random();
            const Extended p = b * u;
            const Extended v = Uniform_random();
            if (p <= 1) {
                x = Power(p, Sampler_c2);
                if (Ln(v) <= -x) break;
            } else {
                x = -Ln((b - p) * Sampler_c2);
                if (v <= Power(x, Shape - 1)) break;
            }
        }
    }
    return Div(x, Rate);
}

} // namespace distrib

// Uniform, normal and chi-square values on std::mt19937_64.
//   - Normal: the polar method (pairs of uniforms in the unit disc).
//   - Gamma of shape a >= 1: with d = a - 1/3 and c = 1 / sqrt(9d), a normal
//     value z gives the candidate d (1 + c z)^3, accepted by a cheap squeeze
//     or by the exact log test; acceptance is above 95% for every shape.
//     For a < 1, Gamma(a + 1) U^(1/a).
// Every rejection loop accepts with a fixed probability well above zero, so
// it ends; a shape that is not a finite positive number, which would keep the
// gamma loop rejecting for ever, is refused before it starts.

#include "random_draws.h"

#include <cmath>
#include <stdexcept>

namespace analysis {

Random_draws::Random_draws(std::uint64_t seed) : engine(seed) {}

double Random_draws::Uniform()
{
    constexpr double Two_to_minus_53 = 1.0 / 9007199254740992.0;
    return (static_cast<double>(engine() >> 11) + 0.5) * Two_to_minus_53;
}

double Random_draws::Normal()
{
    if (has_spare_normal) {
        has_spare_normal = false;
        return spare_normal;
    }
    double u, v, s;
    do {
        u = 2 * Uniform() - 1;
        v = 2 * Uniform() - 1;
        s = u * u + v * v;
    } while (s >= 1 || s == 0);
    double factor = std::sqrt(-2 * std::log(s) / s);
    spare_normal = v * factor;
    has_spare_normal = true;
    return u * factor;
}

double Random_draws::Gamma(double shape)
{
    if (shape < 1) return Gamma(shape + 1) * std::pow(Uniform(), 1 / shape);
    const double d = shape - 1.0 / 3;
    const double c = 1 / std::sqrt(9 * d);
    for (;;) {
        double z = Normal();
        double t = 1 + c * z;
        if (t <= 0) continue;
        double v = t * t * t;
        double u = Uniform();
        double z2 = z * z;
        if (u < 1 - 0.0331 * z2 * z2) return d * v;
        if (std::log(u) < 0.5 * z2 + d * (1 - v + std::log(v))) return d * v;
    }
}

double Random_draws::Chi_square(double k)
{
    if (!(k > 0) || !std::isfinite(k)) throw std::domain_error("chi-square degrees of freedom must be finite and positive");
    return 2 * Gamma(k / 2);
}

} // namespace analysis

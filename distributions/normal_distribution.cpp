// Normal distribution with mean Mu and variance Sigma2 (the second parameter
// is the variance). The distribution function goes through the incomplete
// gamma function, Φ(z) = (1 ± P(1/2, z²/2))/2, which is accurate in both tails
// but raises EArgumentError(Beyond_infinite_bound) for |z| above about 65536,
// where z²/2 exceeds the argument range of Incomplete_gamma. Random values come from the
// ratio-of-uniforms method (a point uniform in a region of the (u, v) plane
// gives v/u normal) with two squeezes that spare most logarithms.

#include "distrib.h"
#include "fp_checks.h"

namespace distrib {

using fp::Checked;
using fp::Div;

tNormal_distribution::tNormal_distribution(Extended mean, Extended variance)
{
    Parameter_count = 2;
    Parameters[1] = {mean, false, -Infinite_bound, Infinite_bound};
    Parameters[2] = {variance, false, 0, Infinite_bound};
    Set_parameters(mean, variance, 0);
}

bool tNormal_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    const Extended sigma = fp::Sqrt(p2);
    const Extended log_normaliser = -(fp::Ln(6.283185307179586477_ext) + fp::Ln(p2)) / 2;
    Mu = p1;
    Sigma2 = p2;
    Sigma = sigma;
    Log_normaliser = log_normaliser;
    Rou_bound = fp::Sqrt(2 / fp::Exp(1));
    return result;
}

Extended tNormal_distribution::Density(Extended x) const
{
    if (!In_support(x)) return 0;
    const Extended deviation = x - Mu;
    return fp::Exp(Log_normaliser - Div(deviation * deviation, 2 * Sigma2));
}

Extended tNormal_distribution::Cdf(Extended x) const
{
    if (!In_support(x)) return tContinuous_distribution::Cdf(x);
    const Extended z = Div(x - Mu, Sigma);
    const Extended g = Incomplete_gamma(Checked(z * z) * 0.5_ext, 0.5_ext);
    return z >= 0 ? g * 0.5_ext + 0.5_ext : 0.5_ext - g * 0.5_ext;
}

Extended tNormal_distribution::Mean() const
{
    return Mu;
}

Extended tNormal_distribution::Variance() const
{
    return Sigma2;
}

Extended tNormal_distribution::Random_value() const
{
    Extended x;
    for (;;) {
        const Extended u = Uniform_random();
        const Extended v = (2 * Uniform_random() - 1) * Rou_bound;
        x = v / u;
        const Extended s = x * x;
        if (s <= 2 * u * u + (6 - 8 * u)) break;   // inside the inner squeeze
        if (s >= 2 / u - 2 * u) continue;           // outside the outer squeeze
        if (s <= -4 * fp::Ln(u)) break;
    }
    return Checked(Sigma * x + Mu);
}

} // namespace distrib

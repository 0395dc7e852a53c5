// Student's t distribution with real degrees of freedom Df > 0.
//
// Distribution function: I(Df/(Df + x²); Df/2, 1/2) by the incomplete beta
// function up to Df = 1000, above that the normal distribution function (an
// approximation with error of order 1/(4 Df), about 2.5e-4 at Df = 1001, which
// raises EArgumentError(Beyond_infinite_bound) for |x| above about 65536).
// Random values: Df = 1 and Df = 3 from a uniform point of the unit disc;
// other Df > 1 by ratio of uniforms; Df < 1 as a
// normal variate over the root of a gamma variate.

#include "distrib.h"
#include "fp_checks.h"

namespace distrib {

using fp::Checked;
using fp::Div;
using fp::Ln;
using fp::Sqrt;

namespace {
constexpr Extended pi = 3.1415926535897932385L;
}

tT_distribution::tT_distribution(Extended df)
{
    Parameter_count = 1;
    Parameters[1] = {0, false, 0, Infinite_bound};
    Normal_source = std::make_unique<tNormal_distribution>(0, 1);
    Gamma_source = std::make_unique<tGamma_distribution>(df / 2, 1);
    Set_parameters(df, 0, 0);
}

bool tT_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    const Extended df = p1;
    const Extended log_normaliser = Ln_gamma((df + 1) / 2) - Ln_gamma(df / 2) - Ln(df * pi) / 2;
    Extended rou_bound;
    if (df >= 1) {
        // sqrt(2 Df) (Df-1)^((Df-1)/4) / (Df+1)^((Df+1)/4), regrouped so that
        // neither power overflows (they would above Df of about 5000).
        rou_bound = Sqrt(Div(2 * df, df + 1)) * Power(Div(df - 1, df + 1), (df - 1) / 4);
    } else {
        rou_bound = Sqrt(df / 2);
        Gamma_source->Set_parameters(df / 2, 1, 0);
    }
    Df = df;
    Log_normaliser = log_normaliser;
    Rou_bound = rou_bound;
    return result;
}

Extended tT_distribution::Density(Extended x) const
{
    if (!In_support(x)) return 0;
    return fp::Exp((Df + 1) / 2 * Ln(Div(Df, Df + x * x)) + Log_normaliser);
}

Extended tT_distribution::Cdf(Extended x) const
{
    if (!In_support(x)) return tContinuous_distribution::Cdf(x);
    if (Df > 1000) {
        const Extended g = Incomplete_gamma(x * x / 2, 0.5_ext);
        return x > 0 ? (1 + g) / 2 : (1 - g) / 2;
    }
    const Extended b = Incomplete_beta(Div(Df, Df + x * x), Df / 2, 0.5_ext);
    return x >= 0 ? 1 - b / 2 : b / 2;
}

bool tT_distribution::Has_mean() const
{
    return tContinuous_distribution::Has_mean() && Df > 1;
}

bool tT_distribution::Has_variance() const
{
    return tContinuous_distribution::Has_variance() && Df > 2;
}

Extended tT_distribution::Mean() const
{
    Raise_if(!Has_mean(), No_mean);
    return 0;
}

Extended tT_distribution::Variance() const
{
    Raise_if(!Has_variance(), No_variance);
    return Df / (Df - 2);
}

Extended tT_distribution::Random_value() const
{
    if (Df == 1 || Df == 3) {
        Extended u, v;
        do {
            u = 2 * Uniform_random() - 1;
            v = 2 * Uniform_random() - 1;
        } while (u * u + v * v > 1);
        if (Df == 1) return Div(v, u);
        return Div(Sqrt(3) * v, u + 1);
    }
    if (Df > 1) {
        Extended x, w;
        do {
            const Extended u = Uniform_random();
            const Extended v = (2 * Uniform_random() - 1) * Rou_bound;
            x = v / u;
            w = Df * (Power(u, -4 / (Df + 1)) - 1);
        } while (!(x * x <= w));
        return x;
    }
    const Extended z = Normal_source->Random_value();
    const Extended g = Gamma_source->Random_value();
    return Checked(Div(z * Rou_bound, Sqrt(g)));
}

} // namespace distrib

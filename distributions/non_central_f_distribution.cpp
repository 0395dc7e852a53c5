// Noncentral F distribution with real Df1, Df2 > 0 and noncentrality >= 0:
// the law of (U/Df1)/(V/Df2) for independent U, noncentral chi-square with
// Df1 degrees of freedom and that noncentrality, and V, chi-square with Df2.
//
// It is the Poisson mixture Σ_j p_j I_y(a + j, b) of incomplete beta
// functions, weights of mean mu = noncentrality/2, y = Df1 x/(Df1 x + Df2),
// a = Df1/2, b = Df2/2. Cdf and Upper_tail sum p_j I_y(a + j, b) and
// p_j (1 - I_y(a + j, b)) from the Poisson mode outward (Poisson_ladder_sum):
// only the tails at the mode come from Beta_tails, the others follow by
// I_y(a + 1, b) = I_y(a, b) - y^a (1 - y)^b Γ(a + b)/(Γ(a + 1) Γ(b)). For
// mu in the hundreds that is some hundred terms instead of thousands from 0,
// and no weight underflows. Density sums the F densities of Df1 + 2j and Df2
// alike (Poisson_log_concave_sum); Non_central_f_slope the beta steps.
//
// Accuracy about 1e-16 relative in both tails while Df1, Df2 and the
// noncentrality stay within some thousands; beyond, the logarithms of the mode
// weight and of the beta normaliser (sizes mu ln mu and Df ln Df) limit it,
// about 1e-14 at 1e5. The number of terms grows as sqrt(mu). Where the terms
// at the mode underflow the extended range the result is 0 (see
// poisson_mixture.h): for mu in the hundreds that needs x below about 1e-15.

#include "distrib.h"
#include "extended_gamma_beta.h"
#include "fp_checks.h"
#include "non_central_f_internal.h"
#include "poisson_mixture.h"

namespace distrib {

using fp::Checked;
using fp::Div;
using fp::Exp;

Extended Non_central_f_tail(const Beta_argument& v, Extended df1, Extended df2, Extended noncentrality,
                               bool upper)
{
    const Extended mu = noncentrality / 2;
    const Extended a = df1 / 2;
    const Extended b = df2 / 2;
    const auto m = static_cast<Extended>(Poisson_mode_of(mu).index);
    const Tails at_mode = Beta_tails(v.y, v.c, v.ln_y, v.ln_c, a + m, b);
    const Extended y = v.y;
    return Poisson_ladder_sum(mu, at_mode, upper, [=](Extended j) { return y * (a + j + b) / (a + j + 1); });
}

Extended Non_central_f_slope(const Beta_argument& v, Extended df1, Extended df2, Extended noncentrality)
{
    const Extended mu = noncentrality / 2;
    const Extended a = df1 / 2;
    const Extended b = df2 / 2;
    const auto m = static_cast<Extended>(Poisson_mode_of(mu).index);
    const Extended step_at_mode = Div(Exp(Ln_beta_front(v.ln_y, v.ln_c, a + m, b)), a + m);
    const Extended y = v.y;
    return Poisson_log_concave_sum(mu, step_at_mode, [=](Extended j) { return y * (a + j + b) / (a + j + 1); }) / 2;
}

tNon_central_f_distribution::tNon_central_f_distribution(Extended df1, Extended df2, Extended noncentrality)
{
    Parameter_count = 3;
    Parameters[1] = {df1, false, 0, Infinite_bound};
    Parameters[2] = {df2, false, 0, Infinite_bound};
    Parameters[3] = Noncentrality_parameter(noncentrality);
    Set_parameters(df1, df2, noncentrality);
}

bool tNon_central_f_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Df1 = p1;
    Df2 = p2;
    Noncentrality = p3;
    Set_support(Df1);
    return result;
}

Extended tNon_central_f_distribution::Tail(Extended x, bool upper) const
{
    return Non_central_f_tail(F_beta_argument(x, Df1, Df2), Df1, Df2, Noncentrality, upper);
}

Extended tNon_central_f_distribution::Inside_density(Extended x) const
{
    const Extended mu = Noncentrality / 2;
    const Extended a = Df1 / 2;
    const Extended b = Df2 / 2;
    // The F density of Df1 + 2j and Df2 at x, y^(a+j) (1 - y)^b / (x B(a + j, b)),
    // at the mode index and by its ratio.
    const Beta_argument v = F_beta_argument(x, Df1, Df2);
    const auto m = static_cast<Extended>(Poisson_mode_of(mu).index);
    const Extended at_mode = Div(Exp(Ln_beta_front(v.ln_y, v.ln_c, a + m, b)), x);
    const Extended y = v.y;
    return Poisson_log_concave_sum(mu, at_mode, [=](Extended j) { return y * (a + j + b) / (a + j); });
}

Extended tNon_central_f_distribution::Origin_density() const
{
    return Exp(-Noncentrality / 2); // only the j = 0 term is not 0 at the origin
}

bool tNon_central_f_distribution::Has_mean() const
{
    return Df2 > 2;
}

bool tNon_central_f_distribution::Has_variance() const
{
    return Df2 > 4;
}

Extended tNon_central_f_distribution::Mean() const
{
    Raise_if(!Has_mean(), No_mean);
    return Checked(Df2 * (Df1 + Noncentrality) / (Df1 * (Df2 - 2)));
}

Extended tNon_central_f_distribution::Variance() const
{
    Raise_if(!Has_variance(), No_variance);
    const Extended d = Df2 - 2;
    const Extended n = Df1 + Noncentrality;
    const Extended ratio = Df2 / Df1;
    return Checked(2 * ratio * ratio * (n * n + (Df1 + 2 * Noncentrality) * d) / (d * d * (Df2 - 4)));
}

} // namespace distrib

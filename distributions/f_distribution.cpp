// F distribution with real Df1, Df2 > 0: the law of (U/Df1)/(V/Df2) for
// independent chi-square U, V.
//
// Cdf and Upper_tail: the incomplete beta function I_y(Df1/2, Df2/2) and its
// complement at y = Df1 x/(Df1 x + Df2) from Beta_tails, the smaller tail by
// its own fraction, so both keep their relative accuracy (about 1e-17 while
// Df1 and Df2 stay within some thousands; the log-gamma values of the beta
// normaliser, of size Df ln Df, set the limit beyond: about 1e-14 at 1e5).
// y and 1 - y come from r = Df1 x/Df2 as r/(1 + r) and 1/(1 + r), so the
// upper tail at large x loses nothing to 1 - y. Density from the same
// prefactor. Quantile by the family's generic search.

#include "chi_square_f_internal.h"
#include "distrib.h"
#include "extended_gamma_beta.h"
#include "fp_checks.h"

#include <cmath>

namespace distrib {

using fp::Checked;
using fp::Div;
using fp::Exp;

Beta_argument F_beta_argument(Extended x, Extended df1, Extended df2)
{
    const Extended r = Div(Checked(df1 * x), df2);
    const Extended ln_1_r = Checked(std::log1p(r));
    return {r / (1 + r), 1 / (1 + r), fp::Ln(r) - ln_1_r, -ln_1_r};
}

tF_distribution::tF_distribution(Extended df1, Extended df2)
{
    Parameter_count = 2;
    Parameters[1] = {df1, false, 0, Infinite_bound};
    Parameters[2] = {df2, false, 0, Infinite_bound};
    Set_parameters(df1, df2, 0);
}

bool tF_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Df1 = p1;
    Df2 = p2;
    Set_support(Df1);
    return result;
}

Extended tF_distribution::Tail(Extended x, bool upper) const
{
    const Beta_argument v = F_beta_argument(x, Df1, Df2);
    const Tails t = Beta_tails(v.y, v.c, v.ln_y, v.ln_c, Df1 / 2, Df2 / 2);
    return upper ? t.upper : t.lower;
}

Extended tF_distribution::Inside_density(Extended x) const
{
    const Beta_argument v = F_beta_argument(x, Df1, Df2);
    return Div(Exp(Ln_beta_front(v.ln_y, v.ln_c, Df1 / 2, Df2 / 2)), x);
}

Extended tF_distribution::Origin_density() const
{
    return 1;
}

bool tF_distribution::Has_mean() const
{
    return Df2 > 2;
}

bool tF_distribution::Has_variance() const
{
    return Df2 > 4;
}

Extended tF_distribution::Mean() const
{
    Raise_if(!Has_mean(), No_mean);
    return Df2 / (Df2 - 2);
}

Extended tF_distribution::Variance() const
{
    Raise_if(!Has_variance(), No_variance);
    const Extended d = Df2 - 2;
    return Checked(2 * Df2 * Df2 * (Df1 + Df2 - 2) / (Df1 * d * d * (Df2 - 4)));
}

} // namespace distrib

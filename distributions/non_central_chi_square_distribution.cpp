// Noncentral chi-square distribution with real Df > 0 and noncentrality
// Noncentrality >= 0: the law of the sum of squares of normal variates with
// unit variance whose squared means add up to the noncentrality.
//
// It is the Poisson mixture Σ_j p_j χ²(Df + 2j) with weights of mean
// mu = Noncentrality/2. Cdf and Upper_tail sum p_j P(Df/2 + j, x/2) and
// p_j Q(Df/2 + j, x/2) from the Poisson mode outward (Poisson_ladder_sum):
// only the tails at the mode come from Gamma_tails, the others follow by
// P(a + 1, y) = P(a, y) - y^a e^-y / Γ(a + 1). Density sums the chi-square
// densities alike (Poisson_log_concave_sum).
//
// Accuracy about 1e-16 relative in both tails for noncentralities up to some
// thousands; beyond, the logarithm of the mode weight (size mu ln mu) limits
// it, about 1e-14 at 1e5. The number of terms grows as sqrt(mu). Where the
// terms at the mode underflow the extended range the result is 0 (see
// poisson_mixture.h).

#include "chi_square_f_internal.h"
#include "distrib.h"
#include "extended_gamma_beta.h"
#include "fp_checks.h"
#include "poisson_mixture.h"

namespace distrib {

using fp::Exp;
using fp::Ln;

namespace {
constexpr Extended ln_2 = 0.693147180559945309417232121458176568L;
}

tNon_central_chi_square_distribution::tNon_central_chi_square_distribution(Extended df, Extended noncentrality)
{
    Parameter_count = 2;
    Parameters[1] = {df, false, 0, Infinite_bound};
    Parameters[2] = Noncentrality_parameter(noncentrality);
    Set_parameters(df, noncentrality, 0);
}

bool tNon_central_chi_square_distribution::Set_parameters(Extended p1, Extended p2, Extended p3)
{
    const bool result = tContinuous_distribution::Set_parameters(p1, p2, p3);
    Df = p1;
    Noncentrality = p2;
    Set_support(Df);
    return result;
}

Extended tNon_central_chi_square_distribution::Tail(Extended x, bool upper) const
{
    const Extended mu = Noncentrality / 2;
    const Extended a = Df / 2;
    const Extended y = x / 2;
    const auto m = static_cast<Extended>(Poisson_mode_of(mu).index);
    return Poisson_ladder_sum(mu, Gamma_tails(y, a + m), upper, [=](Extended j) { return y / (a + j + 1); });
}

Extended tNon_central_chi_square_distribution::Inside_density(Extended x) const
{
    const Extended mu = Noncentrality / 2;
    const Extended a = Df / 2;
    const Extended y = x / 2;
    // The chi-square density with Df + 2j degrees of freedom,
    // y^(a+j-1) e^-y / (2 Γ(a + j)), at the mode index and by its ratio.
    const auto m = static_cast<Extended>(Poisson_mode_of(mu).index);
    const Extended at_mode = Exp((a + m - 1) * Ln(y) - y - ln_2 - Ln_gamma_extended(a + m));
    return Poisson_log_concave_sum(mu, at_mode, [=](Extended j) { return y / (a + j); });
}

Extended tNon_central_chi_square_distribution::Origin_density() const
{
    return Exp(-Noncentrality / 2) / 2; // only the j = 0 term is not 0 at the origin
}

Extended tNon_central_chi_square_distribution::Mean() const
{
    return Df + Noncentrality;
}

Extended tNon_central_chi_square_distribution::Variance() const
{
    return 2 * (Df + 2 * Noncentrality);
}

} // namespace distrib

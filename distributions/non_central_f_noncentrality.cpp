// The noncentrality of an F distribution at which a given value has a given
// distribution-function value: the ncp with P(F(df1, df2, ncp) <= x) = q.
//
// For x > 0 the distribution function falls strictly and smoothly from its
// central value at ncp = 0 towards 0, so the root is unique; when the central
// value is already at most q the answer is 0. The search (Falling_root, from
// ncp = 1) works on the logarithm of the smaller tail at the root,
// ln P(F <= x) - ln q for q <= 1/2 and ln(1 - q) - ln P(F > x) above, both
// falling in ncp and close to linear in it far out, where the tails fall like
// e^(-c ncp); their slopes come from Non_central_f_slope. The distribution
// function is good to about 1e-16, so the root is good to 1e-12 relative
// wherever the tail changes by more than 1e-4 relative per unit relative
// change of ncp, that is everywhere except very close to ncp = 0.

#include "distrib.h"
#include "falling_root.h"
#include "fp_checks.h"
#include "non_central_f_internal.h"

namespace distrib {

namespace {

class Root_function {
public:
    Root_function(Extended x, Extended df1, Extended df2, Extended q)
        : v_(F_beta_argument(x, df1, df2)), df1_(df1), df2_(df2), upper_(q > 0.5_ext),
          ln_target_(upper_ ? fp::Ln(1 - q) : fp::Ln(q))
    {
    }

    Search_point operator()(Extended ncp) const
    {
        const Extended tail = Non_central_f_tail(v_, df1_, df2_, ncp, upper_);
        // A lower tail that underflowed lies far above the root, an upper
        // one far below it.
        if (!(tail > 0)) return {upper_ ? 1.0_ext : -1.0_ext, 0, false};
        const Extended ln_tail = fp::Ln(tail);
        const Extended slope = -fp::Div(Non_central_f_slope(v_, df1_, df2_, ncp), tail);
        return {upper_ ? ln_target_ - ln_tail : ln_tail - ln_target_, slope, true};
    }

private:
    Beta_argument v_;
    Extended df1_;
    Extended df2_;
    bool upper_;
    Extended ln_target_;
};

} // namespace

Extended Non_central_f_noncentrality(Extended x, Extended df1, Extended df2, Extended q)
{
    const tNon_central_f_distribution central(df1, df2, 0);
    Raise_if_out_of_range(Not_above_lower_bound, q, 0);
    Raise_if_out_of_range(Above_upper_bound, q, 1);
    // Compared in the smaller tail, as the search works.
    const bool at_most_q = q > 0.5_ext ? central.Upper_tail(x) >= 1 - q : central.Cdf(x) <= q;
    if (at_most_q) return 0; // also every x <= 0
    if (!central.In_support(x)) Raise_if(true, Quantile_not_bracketed); // beyond the support it stays 1
    return Falling_root(Root_function(x, df1, df2, q), 1);
}

} // namespace distrib

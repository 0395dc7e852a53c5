#pragma once
// Log-gamma and the two tails of the incomplete gamma and beta functions to
// the full extended precision, for the chi-square and F families and their
// noncentral mixtures (internal header).

#include "extended.h"

namespace distrib {

// ln Γ(x) for x > 0, about 1e-18 absolute for moderate x; for large x the
// rounding of (x - 1/2) ln x, about x ln x times 1e-19, dominates.
Extended Ln_gamma_extended(Extended x);

// The two tails of a regularised incomplete function, each formed directly:
// the smaller one from its own series or fraction, the other as its
// complement, so that neither loses digits to cancellation.
struct Tails {
    Extended lower; // P(a, y), or I_y(a, b)
    Extended upper; // Q(a, y) = 1 - P(a, y), or 1 - I_y(a, b)
    // lower(a) - lower(a + 1): y^a e^-y / Γ(a + 1), or
    // y^a (1 - y)^b Γ(a + b) / (Γ(a + 1) Γ(b)). The Poisson mixtures step
    // from one shape to the next by it.
    Extended step;
};

// Regularised incomplete gamma function at y >= 0, shape a > 0.
Tails Gamma_tails(Extended y, Extended a);

// ln(y^a c^b / B(a, b)) from ln y and ln c = ln(1 - y).
Extended Ln_beta_front(Extended ln_y, Extended ln_c, Extended a, Extended b);

// Regularised incomplete beta function at 0 < y < 1, with c = 1 - y and the
// logarithms of both supplied by the caller, who can form them without
// cancellation; a, b > 0.
Tails Beta_tails(Extended y, Extended c, Extended ln_y, Extended ln_c, Extended a, Extended b);

} // namespace distrib

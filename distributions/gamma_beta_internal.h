#pragma once
// Incomplete beta and gamma functions for callers that already hold some of
// their logarithms (internal header).

#include "extended.h"

namespace distrib {

// I_x(a, b) with ln_beta_normaliser = Ln_gamma(a + b) - Ln_gamma(a) - Ln_gamma(b);
// the same result as Incomplete_beta(x, a, b), faults giving 1 alike.
Extended Incomplete_beta_from(Extended x, Extended a, Extended b, Extended ln_beta_normaliser);
// The same with ln_x = ln(x) and ln_1_x = ln(1 - x) supplied as well.
Extended Incomplete_beta_from_logs(Extended x, Extended a, Extended b, Extended ln_beta_normaliser,
                                      Extended ln_x, Extended ln_1_x);

// Incomplete_gamma(x, 1/2), the same result and checks.
Extended Incomplete_gamma_half(Extended x);

} // namespace distrib

#pragma once
// Incomplete beta function for callers that already hold the log-gamma
// values of its normaliser (internal header).

namespace distrib {

// I_x(a, b) with ln_beta_normaliser = Ln_gamma(a + b) - Ln_gamma(a) - Ln_gamma(b);
// the same result as Incomplete_beta(x, a, b), faults giving 1 alike.
long double Incomplete_beta_from(long double x, long double a, long double b, long double ln_beta_normaliser);

} // namespace distrib

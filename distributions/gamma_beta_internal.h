#pragma once
// Incomplete beta and gamma functions for callers that already hold some of
// their logarithms (internal header).

namespace distrib {

// I_x(a, b) with ln_beta_normaliser = Ln_gamma(a + b) - Ln_gamma(a) - Ln_gamma(b);
// the same result as Incomplete_beta(x, a, b), faults giving 1 alike.
long double Incomplete_beta_from(long double x, long double a, long double b, long double ln_beta_normaliser);
// The same with ln_x = ln(x) and ln_1_x = ln(1 - x) supplied as well.
long double Incomplete_beta_from_logs(long double x, long double a, long double b, long double ln_beta_normaliser,
                                      long double ln_x, long double ln_1_x);

// Incomplete_gamma(x, 1/2), the same result and checks.
long double Incomplete_gamma_half(long double x);

} // namespace distrib

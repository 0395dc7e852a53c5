#pragma once
// The upper tail of Student's t distribution computed directly, for the
// figures the tables print: P(T > t) = I(df / (df + t^2); df/2, 1/2) / 2 from
// the continued fraction of the incomplete beta function, never as 1 - F, so
// that a tail of 1e-300 keeps its digits. The same bits natively and in the
// browser page (the program's own exp and log, plain double arithmetic).
//
// Relative error below about 1e-13 wherever the tail is above 1e-300 (the
// exponent of the beta function's power terms carries an absolute error of
// some ulps of its size, at most about 700 there); below that the result
// loses digits as it enters the subnormal range, and is 0 beyond it. The
// continued fraction takes O(sqrt(df)) steps near the centre, fewer in the
// tails.

namespace analysis {

// P(T > t) for Student's t with df > 0 degrees of freedom; t may have either
// sign, NaN gives NaN, +-infinity give 0 and 1.
double Student_t_upper_tail(double df, double t);

// ln(Gamma(a + 1/2) / Gamma(a)) for a > 0, to a few ulps of its size without
// the cancellation of two large log-gamma values.
double Log_gamma_half_ratio(double a);

// ln(1 + u) for u > -1, to a few ulps, from the program's own logarithm.
double Log1p(double u);

} // namespace analysis

#pragma once
// The series of the noncentral F distribution that its class and the search
// for the noncentrality share (internal header).

#include "chi_square_f_internal.h"

namespace distrib {

// P(F <= x) (upper false) or P(F > x) (upper true) for F(df1, df2,
// noncentrality) at the beta argument v of an x > 0.
Extended Non_central_f_tail(const Beta_argument& v, Extended df1, Extended df2, Extended noncentrality,
                               bool upper);

// The rate at which P(F > x) grows with the noncentrality (P(F <= x) falls
// at the same rate): half the Poisson-weighted sum of the beta steps
// y^(a+j) (1 - y)^b Γ(a + j + b) / (Γ(a + j + 1) Γ(b)), a = df1/2, b = df2/2.
Extended Non_central_f_slope(const Beta_argument& v, Extended df1, Extended df2, Extended noncentrality);

} // namespace distrib

#pragma once
// Exact power of the single-case t test for a deficit and of the
// unstandardized difference test: with n controls the test statistic of a
// patient whose expected effect is e standard deviations follows a
// noncentral t with n - 1 degrees of freedom and noncentrality
// delta = e / sqrt((n + 1) / n), so the power is the probability that it
// falls beyond the critical t:
//   less:      P(T_{n-1}(delta) < t_{alpha, n-1})
//   greater:   the mirror image, P(T_{n-1}(-delta) < t_{alpha, n-1})
//   two-sided: both tails at alpha / 2.
// The unstandardized test is the deficit test on the difference scores,
// whose standard deviation is sqrt(sd_X^2 + sd_Y^2 - 2 r sd_X sd_Y).
// The critical t comes from Newton steps on the incomplete beta function.
// Weak where the noncentral t is: its distribution function is good to
// some 1e-11 absolute (see distrib.h), so a power far below 1e-10 or a
// shortfall from 1 below that carries no correct digits.

#include "power_types.h"

namespace analysis {

// The power with n controls. Throws EPower_argument_error for a simulated
// test, an n below Smallest_n or above Max_n, and a question that fails
// Check_question.
double Exact_power(const Power_question& question, int n);

} // namespace analysis

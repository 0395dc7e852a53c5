#pragma once
// The Bayesian test for a deficit with covariates, by Monte Carlo draws from
// the posterior of the controls' regression of the task on the covariates
// (non-informative prior). With X the controls' design (a column of ones and
// the k covariates), B* = (X'X)^-1 X'y and s^2 the residual mean square on
// df = n - k - 1, per draw
//   sigma^2 = df s^2 / chi2(df),  B ~ N(B*, sigma^2 (X'X)^-1),
//   mu = x*' B with x* = (1, the patient's covariates),  z = (y* - mu)/sigma.
// Only mu enters z, and x*' B is normal with mean the predicted score and
// variance sigma^2 x*'(X'X)^-1 x* = sigma^2 theta (theta of
// covariate_model.h), so each draw takes one normal value for mu instead of
// k + 1 for B: the same distribution at a fraction of the cost, and in units
// of s, with c = (y* - yhat)/s,
//   z = c sqrt(chi2 / df) - sqrt(theta) w,  w standard normal.
// Reported: p = the mean of Phi(z) in the tail of the alternative, the
// percentage of controls below (100 times the mean of Phi(z)) with the
// percentiles of 100 Phi(z) at the level's two ends, and the interval of the
// effect size from the percentiles of z; its point estimate is the exact
// test's c. Its p and limits converge to the exact test's as the draws grow.
//
// Without covariates at the default level it is exactly the Bayesian deficit
// test of bayesian_tests.h. Weak as any Monte Carlo estimate: a p near 0 or
// a percentile far out rests on few draws (see the draws' count).

#include "analysis_types.h"
#include "covariate_deficit_test.h"

namespace analysis {

struct Bayesian_covariate_deficit {
    double p = 0; // per the alternative
    // Percentage of controls below the patient, with its credible interval.
    Interval_estimate pct;
    // The effect size c with its credible interval.
    Interval_estimate z;
    int draws = 0;
    std::uint64_t seed = 0;
};

// Throws EBayesian_argument_error for a number of draws outside 1 to
// Max_draws and ECovariate_model_error for inputs the exact test refuses.
Bayesian_covariate_deficit Bayesian_covariate_deficit_test(const Covariate_model& model, double y0, const Vector& x0,
                                                           const Test_options& test, const Draw_options& draws);

} // namespace analysis

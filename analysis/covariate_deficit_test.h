#pragma once
// The exact test of a patient's score against the score predicted from the
// patient's covariates by a regression fitted to the controls (k
// covariates), with the effect size and the percentage of controls below:
//   t = (y0 - yhat) / (s sqrt(1 + theta)) on df = n - k - 1,
//   p from t per the alternative, percentage = 100 P(T_df < t),
//   effect size c = (y0 - yhat) / s, its interval from the noncentrality
//   delta with P(T_df(delta) <= c / sqrt(theta)) at the two levels, the
//   limits delta sqrt(theta), the percentage limits 100 Phi(delta sqrt(theta)),
//   and the median-unbiased percentage 100 Phi(delta_0.5 sqrt(theta)), where
//   delta_0.5 has c / sqrt(theta) as the median of T_df(delta_0.5).
// With k = 0 this is the deficit test on one task (theta = 1/n), and then its
// figures are computed exactly as the dissociation table gives that test's,
// to the last bit. p and the percentages come from the t tail computed
// directly, the percentage limits from the normal distribution function of
// the searched noncentrality (table_figures.h).
//
// Weak where the noncentral t search is (limits far beyond 6.5 standard
// deviates): see confidence_limits.h. The model's own weakness (near
// collinear covariates) is in covariate_model.h.

#include <limits>

#include "analysis_types.h"
#include "covariate_model.h"

namespace analysis {

struct Test_options {
    Alternative alternative = Alternative::less;
    // Of the intervals, between 0.5 and 0.999.
    double level = 0.95;
    // Also search pct_median: one more noncentrality search, as costly as a
    // limit's, which the tables that do not print it are spared.
    bool median_estimate = false;
};

struct Covariate_deficit {
    int n = 0, k = 0, df = 0;
    double predicted = 0;
    double s = 0;     // standard error of estimate
    double theta = 0; // 1/n when k = 0
    double t = 0;
    double p = 0;     // per the alternative
    // Percentage of controls below the patient, with its interval. The value
    // is the predictive estimate (the posterior mean under the Bayesian
    // test's prior); pct_median is the median-unbiased one (its posterior
    // median), which lies further out for extreme scores and small n.
    Interval_estimate pct;
    double pct_median = std::numeric_limits<double>::quiet_NaN(); // when asked for
    // Effect size c (Z-CC with k = 0), with its interval.
    Interval_estimate z;
    bool extrapolated = false;
    // A limit lies beyond the range of the noncentrality search: the limits
    // that could not be searched are NaN (pct_median too, where its own
    // search would leave the range), every other figure is there.
    bool limits_out_of_range = false;
};

// Throws ECovariate_model_error for a non-finite score or covariate or a
// level outside its range; a limit that cannot be searched is NaN, with
// limits_out_of_range set.
Covariate_deficit Covariate_deficit_test(const Covariate_model& model, double y0, const Vector& x0,
                                         const Test_options& options = {});

// The p of a t value on df per the alternative.
double P_value(double t, int df, Alternative alternative);

} // namespace analysis

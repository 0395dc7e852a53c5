#pragma once
// The Bayesian standardized difference test with covariates: is the
// difference between a patient's two tasks, each against the score predicted
// from the same covariates, unusual among controls with the same covariates?
// By Monte Carlo draws from the posterior of the controls' multivariate
// regression of both tasks on the covariates. With X the design (ones and the
// m covariates), B* = (X'X)^-1 X'Y and Sigma* = residual SSCP / (n - m - 1),
// per draw
//   Sigma ~ inverse Wishart: standard prior n - m df, scale (n - m - 1) Sigma*;
//           calibrated prior n - m - 2 df, scale (n - m - 2) Sigma*, a draw
//           kept only when u^2 <= 1 - rho^2 for a uniform u;
//   vec(B) ~ N(vec(B*), Sigma kron (X'X)^-1),  mu_j = x*' B_j,
//   z_j = (y*_j - mu_j) / sigma_j,  z_DCC = (z_1 - z_2) / sqrt(2 - 2 rho).
// Only mu = (mu_1, mu_2) enters, and x*' B is normal with mean the predicted
// scores and covariance theta Sigma (theta = x*'(X'X)^-1 x*, see
// covariate_model.h), so a draw takes two normal values for mu rather than
// 2 (m + 1) for B: the same distribution at a fraction of the cost. The draws
// run in units of each task's standard error of estimate about its
// prediction, where Sigma* is the residual correlation matrix.
// Reported: the one-tailed p (the mean of Phi(z_DCC) in the direction of the
// patient's observed difference), the two-tailed p twice that (at most 1),
// the percentage of controls with a more extreme difference (100 times the
// one-tailed p) with the 2.5 and 97.5 percentiles of the per-draw 100 Phi in
// that direction, and Z-DCC of the sample figures with the percentiles of the
// drawn z_DCC.
//
// Weak as any Monte Carlo estimate, and the calibrated prior rejects most
// draws when the residual correlation is near +-1 (see Max_tries_per_draw).

#include "analysis_types.h"
#include "covariate_model.h"

namespace analysis {

// The two tasks' models on the same covariates and the correlation of their
// residuals.
struct Two_task_model {
    Covariate_model x, y;
    double residual_r = 0;
};

Two_task_model Fit_two_tasks(const Control_summary& summary, int task_x, int task_y, const std::vector<int>& covariates);

// The patient's scores x0 and y0 and covariates. The draws come from the
// seed's difference stream (Draw_stream::difference), as in the test without
// covariates. The result's p is the two-tailed p. Throws EBayesian_argument_error for draws outside 1 to
// Max_draws or too few controls for the prior (m + 2 standard, m + 4
// calibrated), ECovariate_model_error for values that are not finite.
Bayesian_difference Bayesian_covariate_difference_test(const Two_task_model& model, double x0, double y0,
                                                       const Vector& covariates, const Draw_options& draws);

} // namespace analysis

#pragma once
// The Bayesian counterparts of the single-case tests, by Monte Carlo draws
// from the posterior of the control population's parameters:
//   - the Bayesian test for a deficit on one task;
//   - the Bayesian standardized difference test on two tasks, under the
//     standard or the calibrated prior.
// A result depends only on its inputs and options, not on what was computed
// before it. Each test draws its own stream from the seed (Draw_stream), so
// the Monte Carlo errors of the tests of one run are independent. The draws
// are made once per control sample and options and kept (posterior_samples.h):
// patient after patient costs one evaluation each.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "analysis_types.h"
#include "random_draws.h"

namespace analysis {

// More draws would need hundreds of megabytes for the percentiles.
inline constexpr int Max_draws = 10'000'000;
// The calibrated prior stops after this many tries per requested draw; only
// a correlation within a hair of +-1 comes near it.
inline constexpr int Max_tries_per_draw = 100;

// Inputs the draws cannot start from: a sample of fewer than two controls
// (four under the calibrated prior), a standard deviation that is not
// positive, a correlation outside (-1, 1), a number that is not finite, or a
// number of draws outside 1 to Max_draws.
class EBayesian_argument_error : public std::invalid_argument {
public:
    explicit EBayesian_argument_error(const std::string& what);
};

// Control mean m, standard deviation s and size n; the patient's score x.
// Per draw: psi ~ chi-square(n - 1), sigma^2 = (n - 1) s^2 / psi,
// mu ~ Normal(m, sigma^2 / n), z = (x - mu) / sigma. The one-tailed p is the
// mean of Phi(z) for a score below the mean, of Phi(-z) from the mean up.
// Without a stream, the stream of task X.
Bayesian_deficit Bayesian_deficit_test(double m, double s, int n, double x, const Draw_options& options = {});
Bayesian_deficit Bayesian_deficit_test(double m, double s, int n, double x, const Draw_options& options,
                                       Draw_stream stream);

// Control means, standard deviations and correlation of tasks X and Y, the
// control size n, and the patient's scores x and y. Per draw: Sigma from the
// inverse Wishart posterior (see the source for the parametrisation), under
// the calibrated prior kept only when u^2 <= 1 - rho^2 for a uniform u;
// mu = means + L (z1, z2) / sqrt(n) with L the Cholesky factor of Sigma;
// zDCC = (zX - zY) / sqrt(2 - 2 rho). The one-tailed p is the mean of
// Phi(zDCC) in the direction of the patient's observed difference (the share
// of controls with a more extreme difference that way), the two-tailed p
// twice that, at most 1; the percentage is 100 times the one-tailed p, its
// limits the 2.5th and 97.5th percentiles of the per-draw 100 Phi(zDCC) in
// the same direction.
Bayesian_difference Bayesian_difference_test(double mX, double sX, double mY, double sY, double r, int n, double x,
                                             double y, const Draw_options& options = {});
// The same for the inputs of one analysis.
Bayesian_difference Bayesian_difference_test(const Inputs& inputs, const Draw_options& options = {});

// The posterior samples the two tests above would draw for a control sample
// of n (and r), made now and kept for the patients that follow; no figures.
// Throw as the tests do for an n, r or options they cannot start from.
void Prepare_deficit_test(int n, const Draw_options& options, Draw_stream stream);
void Prepare_difference_test(double r, int n, const Draw_options& options);

} // namespace analysis

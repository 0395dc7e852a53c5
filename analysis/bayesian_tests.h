#pragma once
// The Bayesian counterparts of the single-case tests, by Monte Carlo draws
// from the posterior of the control population's parameters:
//   - the Bayesian test for a deficit on one task;
//   - the Bayesian standardized difference test on two tasks, under the
//     standard or the calibrated prior.
// Each call draws its own stream from the seed, so a result depends only on
// its inputs and options, not on what was computed before it.

#include <cstdint>
#include <stdexcept>
#include <string>

#include "analysis_types.h"
#include "random_draws.h"

namespace analysis {

enum class Prior { standard, calibrated };

struct Draw_options {
    // Under the calibrated prior the number of draws kept.
    int draws = Default_draws;
    std::uint64_t seed = Default_seed;
    // Used by the difference test only.
    Prior prior = Prior::standard;
};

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

// An estimate with the limits of its 95% interval.
struct Interval_estimate {
    double value = 0;
    double lower = 0;
    double upper = 0;

    bool operator==(const Interval_estimate&) const = default;
};

struct Bayesian_deficit {
    // Mean of the one-tailed p: Phi(z) for a score below the mean, 1 - Phi(z)
    // from the mean up.
    double p = 0;
    // Percentage of controls below the patient, 100 times the mean of Phi(z),
    // between the 2.5th and 97.5th percentiles of 100 Phi(z).
    Interval_estimate pct;
    // Credible interval of the patient's standardized score Z-CC: the 2.5th
    // and 97.5th percentiles of z.
    double zcc_lo = 0;
    double zcc_hi = 0;
    int draws = 0;
    std::uint64_t seed = 0;

    bool operator==(const Bayesian_deficit&) const = default;
};

struct Bayesian_difference {
    // Mean of the two-tailed p = 2 Phi(-|zDCC|).
    double p = 0;
    // Percentage of controls with a more extreme difference, 100 times the
    // mean of p / 2, between the 2.5th and 97.5th percentiles of 100 p / 2.
    Interval_estimate pct;
    // Z-DCC of the sample figures, (zX - zY) / sqrt(2 - 2r), between the
    // 2.5th and 97.5th percentiles of the drawn zDCC.
    Interval_estimate zdcc;
    // Draws kept; fewer than requested only when tries ran out.
    int draws = 0;
    // Draws made, kept or not (equal to draws under the standard prior).
    long long tries = 0;
    // The calibrated prior's rejections used up draws * Max_tries_per_draw
    // tries before the requested number was kept; the figures rest on the
    // draws kept.
    bool tries_exhausted = false;
    std::uint64_t seed = 0;
    Prior prior = Prior::standard;

    bool operator==(const Bayesian_difference&) const = default;
};

// Control mean m, standard deviation s and size n; the patient's score x.
// Per draw: psi ~ chi-square(n - 1), sigma^2 = (n - 1) s^2 / psi,
// mu ~ Normal(m, sigma^2 / n), z = (x - mu) / sigma.
Bayesian_deficit Bayesian_deficit_test(double m, double s, int n, double x, const Draw_options& options = {});

// Control means, standard deviations and correlation of tasks X and Y, the
// control size n, and the patient's scores x and y. Per draw: Sigma from the
// inverse Wishart posterior (see the source for the parametrisation), under
// the calibrated prior kept only when u^2 <= 1 - rho^2 for a uniform u;
// mu = means + L (z1, z2) / sqrt(n) with L the Cholesky factor of Sigma;
// zDCC = (zX - zY) / sqrt(2 - 2 rho).
Bayesian_difference Bayesian_difference_test(double mX, double sX, double mY, double sY, double r, int n, double x,
                                             double y, const Draw_options& options = {});
// The same for the inputs of one analysis.
Bayesian_difference Bayesian_difference_test(const Inputs& inputs, const Draw_options& options = {});

} // namespace analysis

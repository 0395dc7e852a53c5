#pragma once
// The posterior samples behind the Bayesian tests, drawn once per control
// sample and draw options and then evaluated for patient after patient.
//
// Both tests work in units of the control standard deviations about the
// control means, so the draws depend on the sample size (and, for the
// difference test, the correlation) alone, never on a patient: a patient's
// draw of z is a linear function of the patient's standardized scores. A
// sample of N draws keeps two or three numbers a draw (16 or 24 bytes), and
// an evaluation costs one pass over them, one normal tail per draw and an
// exact selection of two order statistics. Evaluations of one sample may run
// on any number of threads at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "analysis_types.h"
#include "draw_count.h"
#include "random_draws.h"

namespace analysis {

// Per draw: psi ~ chi-square(n - 1), sigma^2 = (n - 1) s^2 / psi,
// mu ~ Normal(m, sigma^2 / n); in standard units the patient's
// z = (x - mu) / sigma is z0 sqrt(psi / (n - 1)) - w / sqrt(n), with
// z0 = (x - m) / s and w the standard normal value behind mu.
class Deficit_posterior {
public:
    // n >= 2, draws in 1 to Max_draws (the caller checks).
    // tally: where the draws are counted (none when null).
    Deficit_posterior(int n, int draws, std::uint64_t seed, Draw_stream stream, Draw_tally* tally = nullptr);

    // The sample for these inputs, drawn at the first request and kept in a
    // small cache shared by all threads.
    static std::shared_ptr<const Deficit_posterior> Shared(int n, int draws, std::uint64_t seed, Draw_stream stream,
                                                           Draw_tally* tally = nullptr);

    // The test for a patient z0 standard deviations from the control mean;
    // below: the score lies below the mean (the tail summed is then Phi(z)).
    Bayesian_deficit Evaluate(double z0, bool below) const;

    std::size_t Bytes() const;

private:
    std::vector<double> scale, shift; // z = z0 scale - shift
    std::uint64_t seed;
};

// Per draw: Sigma from the inverse Wishart posterior (see the source), under
// the calibrated prior kept only when u^2 <= 1 - rho^2; mu = L (z1, z2) /
// sqrt(n) with L the Cholesky factor of Sigma; for a patient zx0, zy0 the
// standardized difference zDCC = (zX - zY) / sqrt(2 - 2 rho) is
// zx0 a - zy0 b + c.
class Difference_posterior {
public:
    // r in (-1, 1); n >= 2, under the calibrated prior >= 4; draws in 1 to
    // Max_draws (the caller checks).
    Difference_posterior(double r, int n, const Draw_options& options, Draw_tally* tally = nullptr);

    static std::shared_ptr<const Difference_posterior> Shared(double r, int n, const Draw_options& options,
                                                              Draw_tally* tally = nullptr);

    // The test for the patient's standardized scores; sample_zdcc is Z-DCC
    // of the sample figures, whose sign gives the direction of the tail.
    Bayesian_difference Evaluate(double zx0, double zy0, double sample_zdcc) const;

    std::size_t Bytes() const;

private:
    std::vector<double> a, b, c;
    long long tries = 0;
    int requested = 0;
    std::uint64_t seed;
    Prior prior;
};

} // namespace analysis

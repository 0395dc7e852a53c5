/*
 * Draws from the posterior of the residual covariance of two tasks' regressions on shared
 * covariates and, per draw, the patient's Z-DCC, then turns the draws into a two-tailed p, a
 * percentage and percentiles. Fit_two_tasks builds both models and their residual correlation from
 * one control summary. The test checks its inputs, puts the patient's scores in units of each
 * task's s about its prediction, and draws until it has the requested count or reaches the try
 * limit. Under the calibrated prior draws can be rejected, so fewer may come back, flagged by
 * tries_exhausted.
 */
#include "bayesian_covariate_difference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "bayesian_tests.h"
#include "draw_count.h"
#include "random_draws.h"
#include "sample_percentiles.h"
#include "standard_normal.h"

namespace analysis {

namespace {

// Sigma ~ IW(nu, scale R) for the 2 x 2 correlation matrix R of r, by the
// Bartlett factor of its inverse: Sigma^-1 = (G T)(G T)' with G the Cholesky
// factor of R^-1 / scale and T lower triangular, T11^2 ~ chi2(nu),
// T22^2 ~ chi2(nu - 1), T21 standard normal.
class Residual_covariance_draw {
public:
    // R^-1 / scale in closed form: for r = 0.5 and scale 10, d = 7.5, so the diagonal is 0.133 and
    // the off-diagonal -0.067. The caller keeps r inside (-1, 1) and scale positive, so the matrix
    // is positive definite and the Cholesky factor exists.
    Residual_covariance_draw(double r, double scale, double nu) : chi2_nu(nu), chi2_nu_1(nu - 1)
    {
        Matrix inverse(2, 2);
        const double d = scale * (1 - r) * (1 + r);
        inverse(0, 0) = inverse(1, 1) = 1 / d;
        inverse(0, 1) = inverse(1, 0) = -r / d;
        const Matrix g = Cholesky(inverse).value();
        g11 = g(0, 0);
        g21 = g(1, 0);
        g22 = g(1, 1);
    }

    // The upper triangle s11, s12, s22 of Sigma.
    std::array<double, 3> Draw(Random_draws& random) const
    {
        // The draws come in this order from the stream, so reordering them changes every result
        // for a given seed.
        const double t11 = std::sqrt(chi2_nu.Draw(random));
        const double t21 = random.Normal();
        const double t22 = std::sqrt(chi2_nu_1.Draw(random));
        // F = G T is lower triangular; Sigma = (F F')^-1 = F'^-1 F^-1.
        const double f11 = g11 * t11, f21 = g21 * t11 + g22 * t21, f22 = g22 * t22;
        // The inverse of the lower triangular F in closed form; Sigma = (F^-1)' F^-1 gives the
        // three entries returned.
        const double i11 = 1 / f11, i22 = 1 / f22, i21 = -f21 / (f11 * f22);
        return {i11 * i11 + i21 * i21, i21 * i22, i22 * i22};
    }

private:
    // nu - 1 is at least 1 given the caller's smallest_n: n - m - 1 under the standard prior, n -
    // m - 3 under the calibrated one.
    Chi_square_variate chi2_nu, chi2_nu_1;
    double g11 = 0, g21 = 0, g22 = 0;
};

} // namespace

// Both models use the same covariates and summary, so the test can take n, k and theta from
// model.x alone.
Two_task_model Fit_two_tasks(const Control_summary& summary, int task_x, int task_y, const std::vector<int>& covariates)
{
    return {Fit_covariate_model(summary, task_x, covariates), Fit_covariate_model(summary, task_y, covariates),
            Residual_correlation(summary, task_x, task_y, covariates)};
}

Bayesian_difference Bayesian_covariate_difference_test(const Two_task_model& model, double x0, double y0,
                                                       const Vector& covariates, const Draw_options& draws)
{
    if (!(draws.draws >= 1 && draws.draws <= Max_draws))
        throw EBayesian_argument_error("Die Zahl der Ziehungen muss zwischen 1 und " + std::to_string(Max_draws) +
                                       " liegen.");
    const bool calibrated = draws.prior == Prior::calibrated;
    const int m = model.x.k;
    const int n = model.x.n;
    // The Bartlett factor needs chi2(nu - 1) with at least one degree of freedom.
    const int smallest_n = m + (calibrated ? 4 : 2);
    if (n < smallest_n)
        throw EBayesian_argument_error("Die Bayes-Verfahren benötigen hier mindestens " + std::to_string(smallest_n) +
                                       " Kontrollpersonen.");
    const double r = model.residual_r;
    const double cx = (x0 - model.x.Predicted(covariates)) / model.x.s;
    const double cy = (y0 - model.y.Predicted(covariates)) / model.y.s;
    const double theta = model.x.Theta(covariates);
    // An r of +-1 would make R singular and sqrt(2 - 2r) zero, so it is refused here, before any
    // draw.
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta) || !(r > -1 && r < 1))
        throw ECovariate_model_error("Die Werte des Patienten oder der Kontrollgruppe sind nicht endlich.");

    const double nu = calibrated ? n - m - 2.0 : n - m + 0.0;
    const double scale = calibrated ? n - m - 2.0 : n - m - 1.0;
    const Residual_covariance_draw posterior(r, scale, nu);
    const double root_theta = std::sqrt(theta);
    // For cx = -2, cy = 0 and r = 0.5: -2 / sqrt(1) = -2, so side is 1 and the lower tail is used.
    // A difference of exactly 0 takes the upper tail.
    const double sample_zdcc = (cx - cy) / std::sqrt(2 - 2 * r);
    // The tail in the direction of the observed difference.
    const double side = sample_zdcc < 0 ? 1 : -1;
    // Without the calibrated prior every try is kept, so tries equals draws.
    const long long max_tries = static_cast<long long>(draws.draws) * Max_tries_per_draw;

    Random_draws random(draws.seed, Draw_stream::difference);
    std::vector<double> zdcc;
    zdcc.reserve(static_cast<size_t>(draws.draws));
    double tail_sum = 0;
    long long tries = 0;
    Draw_tally tally(draws.count, draws.draws);
    while (zdcc.size() < static_cast<size_t>(draws.draws) && tries < max_tries) {
        ++tries;
        const auto [s11, s12, s22] = posterior.Draw(random);
        const double root_11 = std::sqrt(s11), root_22 = std::sqrt(s22);
        const double rho = s12 / (root_11 * root_22);
        if (calibrated) {
            const double u = random.Uniform();
            // u is uniform, so a draw survives with probability sqrt(1 - rho^2): 60 % at rho =
            // 0.8. A rejected draw still counts as a try and consumes no normal values.
            if (u * u > (1 - rho) * (1 + rho)) continue;
        }
        // mu - yhat = sqrt(theta) L w, L the Cholesky factor of Sigma.
        const double l21 = s12 / root_11;
        // Rounding can leave s22 - l21^2 a hair below zero.
        const double l22 = std::sqrt(std::max(0.0, s22 - l21 * l21));
        const double w1 = random.Normal(), w2 = random.Normal();
        const double zx = (cx - root_theta * root_11 * w1) / root_11;
        const double zy = (cy - root_theta * (l21 * w1 + l22 * w2)) / root_22;
        // Uses the drawn rho, not the sample r used for sample_zdcc.
        const double z = (zx - zy) / std::sqrt(2 - 2 * rho);
        zdcc.push_back(z);
        tail_sum += Phi(side * z);
        tally.Drawn(static_cast<std::int64_t>(zdcc.size()));
    }

    Bayesian_difference result;
    result.draws = static_cast<int>(zdcc.size());
    result.tries = tries;
    result.tries_exhausted = result.draws < draws.draws;
    result.seed = draws.seed;
    result.prior = draws.prior;
    // Only when every try was rejected; the sample Z-DCC is still reported.
    if (result.draws == 0) {
        constexpr double None = std::numeric_limits<double>::quiet_NaN();
        result.p = None;
        result.pct = {None, None, None};
        result.zdcc = {sample_zdcc, None, None};
        return result;
    }
    const double one_tailed = tail_sum / result.draws;
    result.p = std::min(1.0, 2 * one_tailed);
    const Bracket_pair limits = Central_95_brackets(zdcc);
    // 100 Phi(side z) falls as z rises when side is -1: the limits swap.
    const auto percent = [side](double z) { return 100 * Phi(side * z); };
    // Percent limits are the per-draw percentages at the z limits; min and max restore their order
    // when side is -1.
    const double at_lower = limits.lower.Value_of(percent), at_upper = limits.upper.Value_of(percent);
    result.pct = {100 * one_tailed, std::min(at_lower, at_upper), std::max(at_lower, at_upper)};
    result.zdcc = {sample_zdcc, limits.lower.Value(), limits.upper.Value()};
    return result;
}

} // namespace analysis

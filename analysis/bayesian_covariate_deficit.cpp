/*
 * Tests one patient's score against a control regression model with covariates by drawing its
 * standardized position. Each draw scales the patient's residual c by a chi-square draw and
 * subtracts a normal draw weighted by sqrt(Theta(x0)). The mean chance on the patient's side gives
 * p, and percentiles of the drawn z give the limits. With no covariates at level 0.95, the work
 * goes to Bayesian_deficit_test, so the figures match the dissociation analysis.
 */
#include "bayesian_covariate_deficit.h"

#include <cmath>
#include <vector>

#include "bayesian_tests.h"
#include "draw_count.h"
#include "random_draws.h"
#include "sample_percentiles.h"
#include "standard_normal.h"

namespace analysis {

namespace {

// p of the alternative from the mean tail on the patient's own side.
double P_of(double own_tail, bool below, Alternative alternative)
{
    // own_tail is the mean chance on the patient's side. It stands as p when the alternative
    // points that way, else 1 - own_tail; two-sided doubles it, capped at 1 (0.03 gives 0.06, 0.6
    // gives 1).
    switch (alternative) {
    case Alternative::less:
        return below ? own_tail : 1 - own_tail;
    case Alternative::greater:
        return below ? 1 - own_tail : own_tail;
    case Alternative::two_sided:
        break;
    }
    return std::fmin(1.0, 2 * own_tail);
}

// The test of bayesian_tests.h, whose figures the dissociation analysis
// reports for the same inputs.
Bayesian_covariate_deficit Without_covariates(const Covariate_model& model, double y0, const Test_options& test,
                                              const Draw_options& draws)
{
    // d.p is one-tailed on the patient's side, hence the mapping through P_of; z's value is the
    // plain standardized score.
    const Bayesian_deficit d = Bayesian_deficit_test(model.task_mean, model.task_sd, model.n, y0, draws);
    const bool below = y0 < model.task_mean;
    Bayesian_covariate_deficit result;
    result.p = P_of(d.p, below, test.alternative);
    result.pct = d.pct;
    result.z = {(y0 - model.task_mean) / model.task_sd, d.zcc_lo, d.zcc_hi};
    result.draws = d.draws;
    result.seed = d.seed;
    return result;
}

} // namespace

Bayesian_covariate_deficit Bayesian_covariate_deficit_test(const Covariate_model& model, double y0, const Vector& x0,
                                                           const Test_options& test, const Draw_options& draws)
{
    if (!(draws.draws >= 1 && draws.draws <= Max_draws))
        throw EBayesian_argument_error("Die Zahl der Ziehungen muss zwischen 1 und " + std::to_string(Max_draws) +
                                       " liegen.");
    // The negated test also refuses a NaN level.
    if (!(test.level >= 0.5 && test.level <= 0.999))
        throw ECovariate_model_error("Das Niveau muss zwischen 0,5 und 0,999 liegen.");
    bool finite = std::isfinite(y0);
    for (const double x : x0) finite = finite && std::isfinite(x);
    // c is computed before the check, so a residual that overflows to infinity is refused too.
    const double c = (y0 - model.Predicted(x0)) / model.s;
    if (!finite || !std::isfinite(c))
        throw ECovariate_model_error("Die Werte des Patienten sind keine endlichen Zahlen oder zu groß.");
    // Only this exact case is handed over; the deficit test yields fixed 95% percentiles and no
    // covariate term.
    if (model.k == 0 && test.level == 0.95) return Without_covariates(model, y0, test, draws);

    const double df = model.df;
    const double root_theta = std::sqrt(model.Theta(x0));
    // The tail summed is the one on the patient's side, so a tiny p keeps
    // its digits instead of coming out of 1 - (a mean near 1).
    const bool below = c < 0;
    Random_draws random(draws.seed);
    const Chi_square_variate chi_square(df);
    std::vector<double> z;
    z.reserve(static_cast<size_t>(draws.draws));
    double tail_sum = 0;
    Draw_tally tally(draws.count, draws.draws);
    for (int i = 0; i < draws.draws; ++i) {
        const double psi = chi_square.Draw(random);
        const double zi = c * std::sqrt(psi / df) - root_theta * random.Normal();
        z.push_back(zi);
        // Phi(zi) below the prediction, Phi(-zi) above: each draw's chance on the patient's own
        // side.
        tail_sum += Phi(below ? zi : -zi);
        tally.Drawn(i + 1);
    }

    Bayesian_covariate_deficit result;
    result.draws = draws.draws;
    result.seed = draws.seed;
    const double own_tail = tail_sum / draws.draws;
    result.p = P_of(own_tail, below, test.alternative);
    // Level 0.95 gives the 0.025 and 0.975 percentiles.
    const Bracket_pair limits = Percentile_brackets(z, (1 - test.level) / 2, (1 + test.level) / 2);
    const auto percent = [](double zi) { return 100 * Phi(zi); };
    // The percentage below the patient is own_tail when below, else its complement; its limits
    // come from the same brackets as z's, through 100 Phi.
    result.pct = {100 * (below ? own_tail : 1 - own_tail), limits.lower.Value_of(percent),
                  limits.upper.Value_of(percent)};
    result.z = {c, limits.lower.Value(), limits.upper.Value()};
    return result;
}

} // namespace analysis

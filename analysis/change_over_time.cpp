/*
 * Tests whether a patient's change from baseline to retest is unusual among controls. It uses the
 * regression of retest on baseline, through the exact covariate deficit test or its Bayesian form,
 * and a set of reliable change indices. Controls come as summary figures or as raw pairs; both
 * become a two-variable Control_summary, and the figures are read back from it, so both routes
 * check the same values. Each route runs the input checks, then the reliability check (exact route
 * only), fits the model, checks the distances and computes. Every refusal is thrown as
 * EChange_refused with its fault, figure and value; Change_problem returns the first one instead.
 */
#include "change_over_time.h"

#include <cmath>
#include <limits>

#include "standard_normal.h"

namespace analysis {

namespace {

// The variables of the two-variable control summary.
constexpr int Baseline = 0;
// Indices into the summary's means, sds and correlations.
constexpr int Retest = 1;

std::optional<Change_refusal> Not_finite(Change_figure figure, double value)
{
    if (std::isfinite(value)) return std::nullopt;
    return Change_refusal{Change_fault::not_finite, figure, value};
}

// The faults of the controls' figures and the patient's scores, which every
// route shares, in the order a reader would fix them.
std::optional<Change_refusal> Inputs_problem(const Change_controls& c, const Change_scores& patient, double level)
{
    // Fewer than four controls is refused before any figure is checked for finiteness.
    if (c.n < 4) return Change_refusal{Change_fault::too_few_controls, Change_figure::n, static_cast<double>(c.n)};
    // Scanned in this order, so the first non-finite figure in the list is the one reported.
    const std::pair<Change_figure, double> figures[] = {
        {Change_figure::baseline_mean, c.baseline_mean},  {Change_figure::baseline_sd, c.baseline_sd},
        {Change_figure::retest_mean, c.retest_mean},      {Change_figure::retest_sd, c.retest_sd},
        {Change_figure::r, c.r},                          {Change_figure::level, level},
        {Change_figure::patient_baseline, patient.baseline}, {Change_figure::patient_retest, patient.retest}};
    for (const auto& [figure, value] : figures)
        if (auto refusal = Not_finite(figure, value)) return refusal;
    // NaN was refused above, so this catches zero and negative values.
    if (!(c.baseline_sd > 0)) return Change_refusal{Change_fault::sd_not_positive, Change_figure::baseline_sd, c.baseline_sd};
    if (!(c.retest_sd > 0)) return Change_refusal{Change_fault::sd_not_positive, Change_figure::retest_sd, c.retest_sd};
    if (!(std::fabs(c.r) < 1)) return Change_refusal{Change_fault::correlation_out_of_range, Change_figure::r, c.r};
    // A level of 0.5 and one of 0.999 pass; 0.9995 is refused.
    if (!(level >= 0.5 && level <= 0.999))
        return Change_refusal{Change_fault::level_out_of_range, Change_figure::level, level};
    return std::nullopt;
}

std::optional<Change_refusal> Reliability_problem(const Change_controls& c, const Change_options& options)
{
    const Change_figure figure = options.reliability ? Change_figure::reliability : Change_figure::r;
    // Without a given reliability the control correlation stands in. So an r of 0 or below passes
    // Inputs_problem but is refused here, as reliability_out_of_range on figure r.
    const double rel = options.reliability.value_or(c.r);
    if (auto refusal = Not_finite(figure, rel)) return refusal;
    if (!(rel > 0 && rel < 1)) return Change_refusal{Change_fault::reliability_out_of_range, figure, rel};
    return std::nullopt;
}

void Refuse_if(const std::optional<Change_refusal>& refusal)
{
    if (refusal) throw EChange_refused(*refusal);
}

Control_summary Summary_of(const Change_controls& c)
{
    return Summary_of_two(c.n, c.baseline_mean, c.baseline_sd, c.retest_mean, c.retest_sd, c.r);
}

Change_controls Figures_of(const Control_summary& summary)
{
    return {summary.n,
            summary.means[Baseline],
            summary.sds[Baseline],
            summary.means[Retest],
            summary.sds[Retest],
            summary.correlations(Baseline, Retest)};
}

// Raw controls as the covariate route summarises them; a cell that is not
// finite is refused first, as it would make every figure NaN.
Control_summary Summary_of(const std::vector<Change_scores>& controls)
{
    // Too few rows is refused before any cell; then each control's baseline is checked before its
    // retest.
    if (controls.size() < 4)
        throw EChange_refused({Change_fault::too_few_controls, Change_figure::n, static_cast<double>(controls.size())});
    std::vector<Vector> rows;
    rows.reserve(controls.size());
    for (const auto& control : controls) {
        Refuse_if(Not_finite(Change_figure::control_score, control.baseline));
        Refuse_if(Not_finite(Change_figure::control_score, control.retest));
        rows.push_back({control.baseline, control.retest});
    }
    return Summary_of_rows(rows);
}

// The regression of retest on baseline. Its own refusals are caught by the
// checks above but for an r so near +-1 that r^2 rounds to 1.
Covariate_model Retest_on_baseline(const Control_summary& summary)
{
    try {
        // Baseline is the only covariate, so the model's b[0] is the slope.
        return Fit_covariate_model(summary, Retest, {Baseline});
    } catch (const ECovariate_model_error&) {
        throw EChange_refused({Change_fault::correlation_out_of_range, Change_figure::r,
                               summary.correlations(Baseline, Retest)});
    }
}

// The distance from the prediction and the observed change must be finite
// for any figure to mean something (scores near the largest double).
void Refuse_unless_distances_finite(const Covariate_model& model, const Change_controls& c, const Change_scores& patient)
{
    Refuse_if(Not_finite(Change_figure::distance_from_predicted, patient.retest - model.Predicted({patient.baseline})));
    // Patient change minus the control mean change; checked after the distance from prediction,
    // before the plain change.
    const double change = patient.retest - patient.baseline - (c.retest_mean - c.baseline_mean);
    Refuse_if(Not_finite(Change_figure::observed_change, change));
    Refuse_if(Not_finite(Change_figure::observed_change, patient.retest - patient.baseline));
}

// z on the standard normal with its two-tailed p; the tail is taken directly
// (Phi of -|z|), never as 1 - Phi, which would lose small p to rounding.
Reliable_change Index_of(double change, double standard_error)
{
    const double z = change / standard_error;
    // For z = -2.5, Phi(-2.5) is about 0.0062 and p about 0.0124; at z = 0 the fmin holds p at 1.
    return {z, std::fmin(1.0, 2 * Phi(-std::fabs(z)))};
}

// Needs the exact test's prediction and s_yx in result.
void Fill_indices(const Change_controls& c, double rel, const Change_scores& patient, Change_over_time& result)
{
    const double s1 = c.baseline_sd, s2 = c.retest_sd;
    // SEM of each occasion: with s1 = 10 and rel = 0.84, sem1 = 4 and the plain index divides by
    // sqrt(2) * 4, about 5.66.
    const double sem1 = s1 * std::sqrt(1 - rel), sem2 = s2 * std::sqrt(1 - rel);
    const double change = patient.retest - patient.baseline;
    const double beyond_practice = change - (c.retest_mean - c.baseline_mean);
    const double from_predicted = patient.retest - result.predicted;
    result.plain = Index_of(change, std::sqrt(2.0) * sem1);
    result.practice = Index_of(beyond_practice, std::sqrt(2.0) * sem1);
    result.practice_two_sem = Index_of(beyond_practice, std::sqrt(sem1 * sem1 + sem2 * sem2));
    // The standard deviation of the control differences: s1 = s2 = 10 and r = 0.5 give 10.
    result.practice_sd_diff = Index_of(beyond_practice, std::sqrt(s1 * s1 + s2 * s2 - 2 * c.r * s1 * s2));
    result.practice_pooled = Index_of(beyond_practice, std::sqrt((s1 * s1 + s2 * s2) * (1 - rel)));
    // srb_population uses the regression's residual SD from the summary figures; srb_sample uses
    // the exact test's s_yx.
    result.srb_population = Index_of(from_predicted, s2 * std::sqrt(1 - c.r * c.r));
    result.srb_sample = Index_of(from_predicted, result.s_yx);
}

Change_over_time Change_on(const Control_summary& summary, const Change_scores& patient, const Change_options& options)
{
    const Change_controls figures = Figures_of(summary);
    Refuse_if(Inputs_problem(figures, patient, options.test.level));
    Refuse_if(Reliability_problem(figures, options));
    const Covariate_model model = Retest_on_baseline(summary);
    Refuse_unless_distances_finite(model, figures, patient);
    Covariate_deficit d;
    try {
        Test_options test = options.test;
        // Forced on so that pct_median is filled whatever the caller asked.
        test.median_estimate = true;
        d = Covariate_deficit_test(model, patient.retest, {patient.baseline}, test);
    } catch (const ECovariate_model_error&) {
        // Its other refusals are checked above: only t can overflow here.
        throw EChange_refused({Change_fault::not_finite, Change_figure::distance_from_predicted,
                               patient.retest - model.Predicted({patient.baseline})});
    }
    Change_over_time result;
    result.slope = model.b[0];
    result.intercept = model.a;
    result.predicted = d.predicted;
    result.s_yx = d.s;
    result.theta = d.theta;
    // s_yx widened by theta, the spread about the prediction for a new case with this baseline.
    result.s = d.s * std::sqrt(1 + d.theta);
    result.t = d.t;
    result.df = d.df;
    result.p = d.p;
    result.pct = d.pct.value;
    result.pct_lo = d.pct.lower;
    result.pct_hi = d.pct.upper;
    result.z = d.z.value;
    result.z_lo = d.z.lower;
    result.z_hi = d.z.upper;
    result.extrapolated = d.extrapolated;
    result.pct_median = d.pct_median;
    result.limits_out_of_range = d.limits_out_of_range;
    // Needs result.predicted and result.s_yx, so it must stay after they are set.
    Fill_indices(figures, options.reliability.value_or(figures.r), patient, result);
    return result;
}

// No reliability check: this route computes no indices.
Bayesian_covariate_deficit Bayesian_on(const Control_summary& summary, const Change_scores& patient,
                                       const Test_options& test, const Draw_options& draws)
{
    const Change_controls figures = Figures_of(summary);
    Refuse_if(Inputs_problem(figures, patient, test.level));
    const Covariate_model model = Retest_on_baseline(summary);
    Refuse_unless_distances_finite(model, figures, patient);
    return Bayesian_covariate_deficit_test(model, patient.retest, {patient.baseline}, test, draws);
}

} // namespace

EChange_refused::EChange_refused(const Change_refusal& refusal)
    : std::invalid_argument("change over time refused"), refusal(refusal)
{
}

const Reliable_change& Change_over_time::Index(Change_index index) const
{
    switch (index) {
    case Change_index::plain: return plain;
    case Change_index::practice: return practice;
    case Change_index::practice_two_sem: return practice_two_sem;
    case Change_index::practice_sd_diff: return practice_sd_diff;
    case Change_index::practice_pooled: return practice_pooled;
    case Change_index::srb_population: return srb_population;
    case Change_index::srb_sample: break;
    }
    // srb_sample and any value outside the listed cases both land here, so every path returns a
    // reference.
    return srb_sample;
}

// Runs the same first checks as the tests but not the model fit or the distance checks, so nullopt
// here does not rule out a refusal from Change_test.
std::optional<Change_refusal> Change_problem(const Change_controls& controls, const Change_scores& patient,
                                             const Change_options& options)
{
    if (auto refusal = Inputs_problem(controls, patient, options.test.level)) return refusal;
    return Reliability_problem(controls, options);
}

Change_controls Change_controls_of(const std::vector<Change_scores>& controls)
{
    // Goes through the same summary as the raw-score tests, so the figures returned are those
    // those tests would check.
    return Figures_of(Summary_of(controls));
}

Change_over_time Change_test(const Change_controls& controls, const Change_scores& patient,
                             const Change_options& options)
{
    // Both overloads of each test pass through a Control_summary, so the summary and raw routes
    // share one path.
    return Change_on(Summary_of(controls), patient, options);
}

Change_over_time Change_test(const std::vector<Change_scores>& controls, const Change_scores& patient,
                             const Change_options& options)
{
    return Change_on(Summary_of(controls), patient, options);
}

Bayesian_covariate_deficit Bayesian_change_test(const Change_controls& controls, const Change_scores& patient,
                                                const Test_options& test, const Draw_options& draws)
{
    return Bayesian_on(Summary_of(controls), patient, test, draws);
}

Bayesian_covariate_deficit Bayesian_change_test(const std::vector<Change_scores>& controls,
                                                const Change_scores& patient, const Test_options& test,
                                                const Draw_options& draws)
{
    return Bayesian_on(Summary_of(controls), patient, test, draws);
}

} // namespace analysis

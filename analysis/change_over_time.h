#pragma once
// Change over time in one patient tested twice, against controls tested twice
// on the same test (baseline and retest).
//
// The exact test is the regression of retest on baseline in the controls: it
// is the covariate deficit test (covariate_deficit_test.h) with the retest as
// the task and the baseline as its one covariate, and is computed by that
// test. Summary figures become a control summary of two variables, raw
// controls are summarised by the same routine the covariate route uses, so
// both give the same bits as that route on the same controls. With b = r S2/S1,
// Y* = M2 + b (X1 - M1), s_yx = S2 sqrt((1 - r^2)(n - 1)/(n - 2)) and
// theta = 1/n + ((X1 - M1)/S1)^2/(n - 1):
//   t = (X2 - Y*) / (s_yx sqrt(1 + theta)) on n - 2 df;
//   z = (X2 - Y*) / s_yx, its limits delta sqrt(theta) where delta solves
//   P(T_{n-2}(delta) <= z / sqrt(theta)) = 1 - alpha/2 and alpha/2 with the
//   program's own noncentral t, and the percentage limits 100 Phi(z limit);
//   the median-unbiased percentage takes delta at 0.5 the same way.
// The Bayesian route is the Bayesian covariate deficit test on the same model.
//
// The reliable-change indices put the observed change in units of a standard
// error from the standard normal, two-tailed; rel is r unless a reliability
// is given, SEM_i = S_i sqrt(1 - rel), practice = M2 - M1:
//   plain            (X2 - X1) / (sqrt 2 SEM1)
//   practice         (X2 - X1 - practice) / (sqrt 2 SEM1)
//   practice_two_sem (X2 - X1 - practice) / sqrt(SEM1^2 + SEM2^2)
//   practice_sd_diff (X2 - X1 - practice) / sqrt(S1^2 + S2^2 - 2 r S1 S2)
//   practice_pooled  (X2 - X1 - practice) / sqrt((S1^2 + S2^2)(1 - rel))
//   srb_population   (X2 - Y*) / (S2 sqrt(1 - r^2))
//   srb_sample       (X2 - Y*) / s_yx
//
// Weak where the noncentral t search is: beyond |delta| = 32768
// (confidence_limits.h) the median estimate is NaN, and the limits are
// refused as the covariate deficit test refuses them.

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "analysis_types.h"
#include "bayesian_covariate_deficit.h"
#include "covariate_deficit_test.h"
#include "covariate_model.h"

namespace analysis {

// The controls' summary figures: baseline (1) and retest (2).
struct Change_controls {
    int n = 0;
    double baseline_mean = 0, baseline_sd = 0;
    double retest_mean = 0, retest_sd = 0;
    double r = 0; // test-retest correlation
};

// One control's raw scores.
struct Change_scores {
    double baseline = 0, retest = 0;
};

struct Change_options {
    Test_options test;                 // alternative of the exact test, level of the intervals
    std::optional<double> reliability; // of the indices; r when not given
};

// What is refused, and which figure it is about; the callers word it.
enum class Change_fault {
    too_few_controls,          // n < 4
    correlation_out_of_range,  // |r| >= 1
    sd_not_positive,           // a standard deviation <= 0
    reliability_out_of_range,  // the reliability in use outside (0, 1)
    level_out_of_range,        // the interval's level outside 0.5 to 0.999
    not_finite,                // an input, or the distance from the prediction, not finite
};

enum class Change_figure {
    n,
    baseline_mean,
    baseline_sd,
    retest_mean,
    retest_sd,
    r,
    reliability,
    level,
    patient_baseline,
    patient_retest,
    control_score,          // a raw control's score
    distance_from_predicted, // X2 - Y*
    observed_change          // X2 - X1, or that less the practice effect
};

struct Change_refusal {
    Change_fault fault = Change_fault::not_finite;
    Change_figure figure = Change_figure::n;
    double value = 0;
    bool operator==(const Change_refusal&) const = default;
};

class EChange_refused : public std::invalid_argument {
public:
    explicit EChange_refused(const Change_refusal& refusal);
    Change_refusal refusal;
};

// One reliable-change index: z and its two-tailed p.
struct Reliable_change {
    double z = 0, p = 0;
};

enum class Change_index {
    plain,
    practice,
    practice_two_sem,
    practice_sd_diff,
    practice_pooled,
    srb_population,
    srb_sample
};
inline constexpr std::array<Change_index, 7> All_change_indices = {
    Change_index::plain,           Change_index::practice,       Change_index::practice_two_sem,
    Change_index::practice_sd_diff, Change_index::practice_pooled, Change_index::srb_population,
    Change_index::srb_sample};

struct Change_over_time {
    // The controls' regression of retest on baseline and the patient's place.
    double slope = 0, intercept = 0, predicted = 0;
    double s_yx = 0;  // standard error of estimate
    double theta = 0; // squared standard error of the prediction, in units of s_yx
    double s = 0;     // standard error of the discrepancy, s_yx sqrt(1 + theta)
    double t = 0, df = 0;
    double p = 0; // per the alternative
    // Percentage of controls with a lower discrepancy, its interval and its
    // median-unbiased estimate.
    double pct = 0, pct_lo = 0, pct_hi = 0, pct_median = 0;
    // The discrepancy in units of s_yx, with its interval.
    double z = 0, z_lo = 0, z_hi = 0;
    // The baseline outside the controls' range (raw) or 2.5 SD from its mean.
    bool extrapolated = false;
    // A limit or the median estimate lies beyond the noncentrality search's
    // range: it is NaN, every other figure is there.
    bool limits_out_of_range = false;

    Reliable_change plain, practice, practice_two_sem, practice_sd_diff, practice_pooled, srb_population,
        srb_sample;

    const Reliable_change& Index(Change_index index) const;
};

// The first fault of the inputs, or nothing. Without a reliability of its
// own, r is the indices' reliability, so an r of 0 or below is refused too.
std::optional<Change_refusal> Change_problem(const Change_controls& controls, const Change_scores& patient,
                                             const Change_options& options = {});
// The controls' summary figures from raw scores (SDs on n - 1); throws
// EChange_refused for fewer than 4 controls or a score that is not finite.
Change_controls Change_controls_of(const std::vector<Change_scores>& controls);

// Throw EChange_refused with Change_problem's fault, and whatever the
// covariate deficit test throws for a limit it cannot search.
Change_over_time Change_test(const Change_controls& controls, const Change_scores& patient,
                             const Change_options& options = {});
Change_over_time Change_test(const std::vector<Change_scores>& controls, const Change_scores& patient,
                             const Change_options& options = {});

// The Bayesian route: the Bayesian covariate deficit test of the retest with
// the baseline as covariate. Refuses as Change_test does, but for the
// reliability, which it does not use; also throws EBayesian_argument_error
// for draws outside 1 to Max_draws.
Bayesian_covariate_deficit Bayesian_change_test(const Change_controls& controls, const Change_scores& patient,
                                                const Test_options& test, const Draw_options& draws);
Bayesian_covariate_deficit Bayesian_change_test(const std::vector<Change_scores>& controls,
                                                const Change_scores& patient, const Test_options& test,
                                                const Draw_options& draws);

} // namespace analysis

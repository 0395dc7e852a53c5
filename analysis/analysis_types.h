#pragma once
// The figures of one analysis as data: what goes in (the control sample and
// the patient), and what comes out (the tests, their estimates and limits,
// the verdict). The report text, the tables of the command-line program and
// the windows are views of these; nothing here holds text.

#include <cstdint>
#include <optional>

#include "extended.h"

namespace analysis {

using distrib::Extended;

struct Draw_count; // draw_count.h

enum class Difference_test { unstandardized, revised_standardized };

// The worksheet speaks of the test by an integer: 1 is the unstandardized
// difference test and every other value the revised standardized one.
inline Difference_test Difference_test_of(int test_choice)
{
    return test_choice == 1 ? Difference_test::unstandardized : Difference_test::revised_standardized;
}
inline int Test_choice_of(Difference_test test) { return test == Difference_test::unstandardized ? 1 : 2; }

struct Control_sample {
    double mX = 0, sX = 0, mY = 0, sY = 0, r = 0;
    double sample_size = 0; // as typed, a whole number above 2
    int n = 0;              // the sample size as an integer
};

struct Patient {
    double x = 0, y = 0;
};

struct Inputs {
    Control_sample control;
    Patient patient;
};

// 95% limits in percent, and the noncentrality parameters behind them. A
// limit far beyond 6.5 standard deviates (and |delta| 8192), where the
// percentage prints as 0 or 100 wherever it lies, is not searched: its delta
// is NaN.
struct Interval {
    double lower = 0, upper = 0;
};
struct Noncentrality_interval {
    Extended lower = 0, upper = 0;
};

struct Difference_result {
    Difference_test kind = Difference_test::revised_standardized;
    double t = 0;
    int df = 0;
    double p_one_tailed = 0, p_two_tailed = 0;
    // Percentage of controls with a larger discrepancy than the patient's.
    double estimate = 0;
    // The unstandardized test only: the discrepancy of the raw scores, its
    // variance among the controls, and the limits of the estimate.
    double D = 0, V = 0;
    std::optional<Interval> limits;
    std::optional<Noncentrality_interval> noncentrality;
};

struct Deficit_result {
    double t = 0;
    int df = 0;
    double p = 0; // one-tailed
    // Percentage of controls below the patient's score.
    double estimate = 0;
    Interval limits;
    Noncentrality_interval noncentrality;
};

// ---- Effect sizes and the Bayesian tests, computed on request

// The Bayesian tests' defaults: the same inputs give the same figures on
// every run and machine.
inline constexpr std::uint64_t Default_seed = 314159265;
inline constexpr int Default_draws = 100000;

enum class Prior { standard, calibrated };

struct Draw_options {
    // Under the calibrated prior the number of draws kept.
    int draws = Default_draws;
    std::uint64_t seed = Default_seed;
    // Used by the difference test only.
    Prior prior = Prior::standard;
    // Where the draws are counted as they are made; none by default.
    Draw_count* count = nullptr;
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

// The effect sizes with their intervals and the Bayesian tests of one run.
struct Extras {
    // Z-CC = (score - mean) / SD, with the noncentrality limits of the
    // abnormality interval divided by sqrt(n).
    Interval_estimate zcc_x, zcc_y;
    Bayesian_deficit deficit_x, deficit_y;
    Bayesian_difference difference;
};

enum class Verdict { strong_dissociation, classical_dissociation, no_dissociation };

struct Analysis_result {
    Inputs inputs;
    double zX = 0, zY = 0;
    Difference_result difference;
    Deficit_result deficit_x, deficit_y;
    Verdict verdict = Verdict::no_dissociation;
    std::optional<Extras> extras; // only when asked for
};

} // namespace analysis

// The change-over-time analysis: the exact test and every reliable-change
// index against figures computed independently (reference/change_over_time.R,
// base R with the noncentral t integrated over the chi-square variable), raw
// controls against least squares and bit for bit against the covariate
// deficit test, the Bayesian route, and the refusals.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "bayesian_covariate_deficit.h"
#include "change_over_time.h"
#include "covariate_deficit_test.h"
#include "covariate_model.h"

namespace {

using analysis::Change_controls;
using analysis::Change_fault;
using analysis::Change_figure;
using analysis::Change_index;
using analysis::Change_scores;

// The figures in the order the R script prints them.
struct Expected {
    // Aggregate initialisation fills these fields by position, so reordering them shifts every
    // reference row's figures onto the wrong names without any compile error.
    double slope, intercept, predicted, s, t, p, pct, pct_lo, pct_hi, pct_median, z, z_lo, z_hi;
    // Fourteen slots hold seven z and p pairs. The check loop reads slots 2i and 2i+1 for each i
    // below All_change_indices.size(), so that size must stay at most seven.
    double indices[14]; // z and p of each index, in All_change_indices' order
};

// One call's inputs. In the "reliability given" row, 0.875 changes only the first, second, third
// and fifth index pairs; the exact-test figures and the fourth, sixth and seventh pairs match the
// row without it.
struct Change_inputs {
    // The figures bear out the order n, baseline mean, baseline SD, retest mean, retest SD, r. In
    // "five controls", slope 0.7 × 4.5 / 4 = 0.7875 and intercept 21.5 − 0.7875 × 20 = 5.75.
    Change_controls controls;
    // Baseline first, then retest. In "five controls", 5.75 + 0.7875 × 18 = 19.925, the expected
    // prediction.
    Change_scores patient;
    // Goes into Change_options.reliability. When absent, the refusal cases show r being checked as
    // the reliability instead.
    std::optional<double> reliability;
};

// The name is only for SCOPED_TRACE, so a failure reports which row broke.
struct Reference_case {
    const char* name;
    Change_inputs in;
    Expected expected;
};

// Output of reference/change_over_time.R.
const Reference_case Reference_cases[] = {
    {"practice effect, decline", {{40, 50, 10, 55, 11, 0.75}, {48, 41}, std::nullopt},
     {0.82499999999999996, 13.75, 53.349999999999994, 7.4662293423190027, -1.6541147390155173, 0.05317132937403396, 5.3171329374033958, 1.5329855579132519, 11.900589920865206, 4.8223124759881397, -1.675501182017062, -2.1614614572907018, -1.1799708761787977, -0.98994949366116647, 0.32219880616258156, -1.697056274847714, 0.089686021770364624, -1.61441470559115, 0.1064375040898226, -1.6035674514745464, 0.10880943004054568, -1.61441470559115, 0.1064375040898226, -1.6974040878778014, 0.089620290249629309, -1.675501182017062, 0.093835939357059528}},
    {"no change", {{30, 100, 15, 103, 15, 0.84999999999999998}, {95, 95}, std::nullopt},
     {0.84999999999999998, 18, 98.75, 8.1896739207719023, -0.45789368859835516, 0.32528127407342161, 32.528127407342161, 19.503766789283986, 47.383465792047133, 32.202344867435052, -0.46632482042937978, -0.85948075031346693, -0.065633878841446489, 0, 1, -0.36514837167011066, 0.71500065468808927, -0.36514837167011066, 0.71500065468808927, -0.36514837167011077, 0.71500065468808915, -0.36514837167011066, 0.71500065468808927, -0.47457899787624941, 0.63508707875436499, -0.46632482042937978, 0.64098301514827094}},
    {"at the prediction", {{30, 100, 15, 103, 15, 0.5}, {100, 103}, std::nullopt},
     {0.5, 53, 103, 13.438849600000314, 0, 0.5, 50, 36.023196544074864, 63.976803455925115, 50, 0, -0.35783882874343226, 0.35783882874343181, 0.19999999999999998, 0.84148058112179402, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
    {"baseline far outside", {{25, 50, 10, 52, 9, 0.59999999999999998}, {10, 20}, std::nullopt},
     {0.53999999999999992, 25.000000000000004, 30.400000000000002, 9.6083441997500039, -1.0823925313032183, 0.14514803053233036, 14.514803053233036, 0.097881400009950367, 61.691219919548026, 8.0989055307998772, -1.4140316816492551, -3.0965864053248122, 0.29738106040436413, 1.1180339887498949, 0.26355247728297271, 0.89442719099991586, 0.37109336952269756, 0.94020098944453689, 0.34711447437028925, 0.93632917756904455, 0.34910372991679012, 0.94020098944453689, 0.34711447437028925, -1.4444444444444446, 0.14861399645521173, -1.4140316816492551, 0.15735260051540295}},
    {"five controls", {{5, 20, 4, 21.5, 4.5, 0.69999999999999996}, {18, 12}, std::nullopt},
     {0.78749999999999998, 5.75, 19.924999999999997, 4.1694873785634607, -1.9007132725103599, 0.076761791202574661, 7.6761791202574665, 0.0029978073858499166, 41.687732709515721, 2.7679014676629228, -2.1356609204588199, -4.012983334762521, -0.20988855612049467, -1.9364916731037081, 0.052807511416113666, -2.4206145913796351, 0.0154942949615681, -2.2742941307367097, 0.0229483078228747, -2.2562131409857002, 0.024057285967849101, -2.2742941307367102, 0.022948307822874665, -2.4660488146493278, 0.013661271517431068, -2.1356609204588199, 0.032707061932593075}},
    {"r 0.95, improvement", {{50, 60, 8, 62, 8.5, 0.94999999999999996}, {55, 66}, std::nullopt},
     {1.0093749999999999, 1.4375000000000071, 56.953125, 2.7188752710004578, 3.3274328898033794, 0.99915594826960197, 99.915594826960202, 99.562153469526194, 99.99808986851464, 99.959788029675366, 3.3736493026723489, 2.621400555403175, 4.1180895236766704, 4.3481317827315191, 1.3730209882424329e-05, 3.5575623676894246, 0.00037431224710860475, 3.4481746267961437, 0.00056438901373523571, 3.3895960971961898, 0.00069995670932329558, 3.4481746267961437, 0.00056438901373523571, 3.4086103328362287, 0.0006529467483809289, 3.3736493026723489, 0.00074178806902643491}},
    {"reliability given", {{40, 50, 10, 55, 11, 0.75}, {48, 41}, 0.875},
     {0.82499999999999996, 13.75, 53.349999999999994, 7.4662293423190027, -1.6541147390155173, 0.05317132937403396, 5.3171329374033958, 1.5329855579132519, 11.900589920865206, 4.8223124759881397, -1.675501182017062, -2.1614614572907018, -1.1799708761787977, -1.3999999999999997, 0.16151331846754219, -2.3999999999999995, 0.016395071849192287, -2.2831271719415716, 0.0224228784338018, -1.6035674514745464, 0.10880943004054568, -2.2831271719415716, 0.0224228784338018, -1.6974040878778014, 0.089620290249629309, -1.675501182017062, 0.093835939357059528}},
    {"1000 controls, 10 SD out", {{1000, 0, 1, 0, 1, 0.94999999999999996}, {0, -10}, std::nullopt},
     {0.94999999999999996, 0, 0, 0.31256246269533455, -31.993605098214708, 1.8784846862746915e-155, 1.8784846862746915e-153, 4.2119311607223786e-243, 5.4532357804554474e-204, 5.6455509391440316e-223, -32.009597903561534, -33.414565759902857, -30.603764264736345, -31.622776601683775, 1.7958327848017792e-219, -31.622776601683775, 1.7958327848017792e-219, -31.622776601683782, 1.7958327848013754e-219, -31.622776601683782, 1.7958327848013754e-219, -31.622776601683782, 1.7958327848013754e-219, -32.025630761017418, 4.7962414130465755e-225, -32.009597903561534, 8.01781706037144e-225}},
};

// Relative agreement, or absolute within floor (a figure that is 0).
void Expect_close(double actual, double expected, double relative, const char* what, double floor = 1e-300)
{
    // The tolerance is relative to the expected value. When that value is 0, as t is in "at the
    // prediction", the relative part vanishes and the 1e-300 floor demands essentially an exact
    // zero.
    EXPECT_NEAR(actual, expected, std::fmax(relative * std::fabs(expected), floor)) << what;
}

// Runs every reference row through Change_test and checks each figure with a tolerance suited to
// how it is computed.
TEST(Change_test, AgreesWithTheIndependentReference)
{
    for (const auto& c : Reference_cases) {
        SCOPED_TRACE(c.name);
        analysis::Change_options options;
        // Only the reliability varies by case; the test alternative and level keep their defaults.
        options.reliability = c.in.reliability;
        const auto result = analysis::Change_test(c.in.controls, c.in.patient, options);
        const Expected& e = c.expected;
        // Closed forms: to rounding.
        Expect_close(result.slope, e.slope, 1e-14, "slope");
        // Looser than the slope because the intercept is a difference that cancels. In "r 0.95",
        // 62 − 1.009375 × 60 = 1.4375, and the reference itself carries 1.4375000000000071.
        Expect_close(result.intercept, e.intercept, 1e-13, "intercept");
        Expect_close(result.predicted, e.predicted, 1e-14, "predicted");
        Expect_close(result.s, e.s, 1e-14, "s");
        Expect_close(result.t, e.t, 1e-13, "t");
        Expect_close(result.z, e.z, 1e-13, "z");
        // Regressing retest on baseline spends two degrees of freedom, so 40 controls give 38.
        EXPECT_EQ(result.df, c.in.controls.n - 2);
        // The t tail is computed directly, never as 1 - F: fourteen digits
        // however far out, p = 1.9e-155 included (measured: 1.7e-14).
        Expect_close(result.p, e.p, 5e-14, "p");
        // In every row pct is 100 p, with p the lower tail under the default options: t = 3.33
        // gives p = 0.9992 and pct 99.92.
        Expect_close(result.pct, e.pct, 5e-14, "pct");
        // The noncentrality search ends within 1e-6 of delta and the limits
        // are delta sqrt(theta), perhaps rounded to the digits they hold;
        // the percentages move by up to |z| + 1 relative per unit of z.
        EXPECT_NEAR(result.z_lo, e.z_lo, 5e-6) << "z_lo";
        EXPECT_NEAR(result.z_hi, e.z_hi, 5e-6) << "z_hi";
        // Scaled by |z_lo| + 1 so far-out cases get room. In "1000 controls", z_lo = −33.41 allows
        // 5e-6 × 34.41 ≈ 1.7e-4 relative.
        const double pct_tolerance = 5e-6 * (std::fabs(e.z_lo) + 1);
        Expect_close(result.pct_lo, e.pct_lo, pct_tolerance, "pct_lo");
        Expect_close(result.pct_hi, e.pct_hi, pct_tolerance, "pct_hi");
        Expect_close(result.pct_median, e.pct_median, pct_tolerance, "pct_median");
        for (size_t i = 0; i < analysis::All_change_indices.size(); ++i) {
            // Looked up by each enumerator in All_change_indices' order, matching the pairs in
            // Expected.indices.
            const auto& index = result.Index(analysis::All_change_indices[i]);
            SCOPED_TRACE("index " + std::to_string(i));
            // The index z values are closed forms, so they are held to rounding.
            Expect_close(index.z, e.indices[2 * i], 1e-14, "index z");
            // Down to 1e-225: the tail is formed directly.
            Expect_close(index.p, e.indices[2 * i + 1], 1e-12, "index p");
        }
    }
}

// The limits bracket the median-unbiased estimate, which lies at 50 where
// the patient is at the prediction.
TEST(Change_test, MedianEstimateLiesWithinTheLimits)
{
    for (const auto& c : Reference_cases) {
        SCOPED_TRACE(c.name);
        // Default options this time, so the "reliability given" row is run with r alone.
        const auto result = analysis::Change_test(c.in.controls, c.in.patient);
        // Strict inequalities, so the "1000 controls" row, near 1e-223 percent, must still keep
        // the three percentages apart.
        EXPECT_LT(result.pct_lo, result.pct_median);
        EXPECT_LT(result.pct_median, result.pct_hi);
        // In "at the prediction" this reads −0.358 < 0 < 0.358.
        EXPECT_LT(result.z_lo, result.z);
        EXPECT_LT(result.z, result.z_hi);
    }
}

// ---- Raw controls

const std::vector<Change_scores> Raw_controls = {
    {12, 14}, {15, 16}, {9, 12},  {20, 23}, {17, 18}, {11, 11},
    {14, 17}, {18, 21}, {10, 13}, {16, 16}, {13, 15}, {19, 22},
};
// The baseline of 8 lies below the lowest control baseline of 9, and the retest of 7 lies below
// the predicted 9.818.
const Change_scores Raw_patient = {8, 7};

TEST(Change_test, RawControlsGiveLeastSquares)
{
    // lm(retest ~ baseline) in reference/change_over_time.R.
    const auto result = analysis::Change_test(Raw_controls, Raw_patient);
    // The intercept and t again get the looser 1e-13, for the cancellation noted above.
    Expect_close(result.slope, 1.0279720279720281, 1e-14, "slope");
    Expect_close(result.intercept, 1.594405594405593, 1e-13, "intercept");
    Expect_close(result.predicted, 9.8181818181818183, 1e-14, "predicted");
    Expect_close(result.s_yx, 1.2604805388466689, 1e-14, "sigma");
    // Negative because 7 lies 1.818 below the prediction 1.5944 + 1.02797 × 8 = 9.818.
    Expect_close(result.t, -1.9040753709106824, 1e-13, "t");
    // The patient's baseline lies below every control's.
    EXPECT_TRUE(result.extrapolated);
}

// The same model as the covariate deficit test with the retest as task and
// the baseline as covariate, summarised from the same rows: the same bits.
TEST(Change_test, RawControlsEqualTheCovariateDeficitTestToTheLastBit)
{
    // Each row puts the retest in column 0 and the baseline in column 1, matching task 0 and
    // covariate {1} in the fit below.
    std::vector<analysis::Vector> rows;
    for (const auto& control : Raw_controls) rows.push_back({control.retest, control.baseline});
    const auto model = analysis::Fit_covariate_model(analysis::Summary_of_rows(rows), 0, {1});
    // All three alternatives at level 0.9, so the alternative and level must reach both paths
    // alike.
    for (const auto alternative :
         {analysis::Alternative::less, analysis::Alternative::greater, analysis::Alternative::two_sided}) {
        const analysis::Test_options test{alternative, 0.9};
        const auto d = analysis::Covariate_deficit_test(model, Raw_patient.retest, {Raw_patient.baseline}, test);
        analysis::Change_options options;
        options.test = test;
        const auto result = analysis::Change_test(Raw_controls, Raw_patient, options);
        // EXPECT_EQ compares doubles exactly, so any change to the order of arithmetic in either
        // path fails here even when the result stays close.
        EXPECT_EQ(result.predicted, d.predicted);
        // The same quantity under two names: s_yx in the change result, s in the deficit result.
        EXPECT_EQ(result.s_yx, d.s);
        EXPECT_EQ(result.theta, d.theta);
        EXPECT_EQ(result.t, d.t);
        EXPECT_EQ(result.p, d.p);
        // The deficit result groups each estimate with its limits; the change result flattens them
        // into pct, pct_lo and pct_hi.
        EXPECT_EQ(result.pct, d.pct.value);
        EXPECT_EQ(result.pct_lo, d.pct.lower);
        EXPECT_EQ(result.pct_hi, d.pct.upper);
        EXPECT_EQ(result.z, d.z.value);
        EXPECT_EQ(result.z_lo, d.z.lower);
        EXPECT_EQ(result.z_hi, d.z.upper);
        EXPECT_EQ(result.extrapolated, d.extrapolated);
    }
}

// Summary figures computed from the rows take the same route as the rows.
TEST(Change_test, SummaryOfTheRawControlsGivesTheirFigures)
{
    const auto from_rows = analysis::Change_test(Raw_controls, Raw_patient);
    // Change_controls_of summarises the rows. Exact equality with the row route shows both reach
    // the test through the same summary figures.
    const auto from_summary = analysis::Change_test(analysis::Change_controls_of(Raw_controls), Raw_patient);
    EXPECT_EQ(from_summary.t, from_rows.t);
    EXPECT_EQ(from_summary.pct_lo, from_rows.pct_lo);
    // The practice-effect index must match too, not just the exact test.
    EXPECT_EQ(from_summary.practice.z, from_rows.practice.z);
}

TEST(Change_test, BayesianRouteIsTheBayesianCovariateDeficitTest)
{
    const Change_controls controls = Reference_cases[0].in.controls;
    const Change_scores patient = Reference_cases[0].in.patient;
    // Seed 7 comes back as bayes.seed. With a fixed seed the draws repeat, which the exact
    // comparisons below depend on.
    const analysis::Draw_options draws{20'000, 7, analysis::Prior::standard};
    const auto bayes = analysis::Bayesian_change_test(controls, patient, {}, draws);
    // The summary is built by hand with the retest as variable 0 and the baseline as variable 1,
    // so the fitted model mirrors what Bayesian_change_test should build internally.
    analysis::Control_summary summary;
    summary.n = controls.n;
    summary.means = {controls.retest_mean, controls.baseline_mean};
    summary.sds = {controls.retest_sd, controls.baseline_sd};
    summary.correlations = analysis::Matrix::Identity(2);
    // The off-diagonal entries of the 2 × 2 identity become r, the only correlation in the model.
    summary.correlations(0, 1) = summary.correlations(1, 0) = controls.r;
    const auto model = analysis::Fit_covariate_model(summary, 0, {1});
    // The same model, scores, options and draws, so every reported figure must agree bit for bit.
    const auto direct = analysis::Bayesian_covariate_deficit_test(model, patient.retest, {patient.baseline}, {}, draws);
    EXPECT_EQ(bayes.p, direct.p);
    EXPECT_EQ(bayes.pct, direct.pct);
    EXPECT_EQ(bayes.z, direct.z);
    EXPECT_EQ(bayes.seed, 7u);
    // And near the exact test's figures.
    const auto exact = analysis::Change_test(controls, patient);
    // Within 0.005 of the exact p of 0.0532, roughly the scatter 20,000 draws leave.
    EXPECT_NEAR(bayes.p, exact.p, 0.005);
    // Raw controls take the same route.
    const auto raw = analysis::Bayesian_change_test(Raw_controls, Raw_patient, {}, draws);
    // Held to 1e-12, so the point z is expected not to depend on the draws.
    EXPECT_NEAR(raw.z.value, analysis::Change_test(Raw_controls, Raw_patient).z, 1e-12);
    // It needs no reliability, so a negative r is no fault here; too few
    // controls are.
    Change_controls negative = controls;
    negative.r = -0.25;
    // The exact test refuses this same r, as the "r as reliability, negative" case below shows.
    EXPECT_NO_THROW(analysis::Bayesian_change_test(negative, patient, {}, draws));
    Change_controls three = controls;
    // Three controls are refused by the Bayesian route as well as the exact one.
    three.n = 3;
    EXPECT_THROW(analysis::Bayesian_change_test(three, patient, {}, draws), analysis::EChange_refused);
}

// ---- Refusals

struct Refusal_case {
    const char* name;
    Change_inputs in;
    double level;
    // Compared whole, as fault, figure and offending value.
    analysis::Change_refusal refusal;
};

constexpr double Inf = std::numeric_limits<double>::infinity();
// As a baseline of −Huge, the prediction stays finite near −0.825 Huge, but a retest of Huge minus
// it is about 1.825 Huge, which overflows to Inf.
constexpr double Huge = std::numeric_limits<double>::max();

TEST(Change_test, RefusesWithTheFaultAndItsFigure)
{
    // The first reference row's controls, which are accepted (checked at the end).
    const Change_controls ok = {40, 50, 10, 55, 11, 0.75};
    // Copies the accepted controls and changes one figure, so each case isolates a single fault.
    const auto with = [&](auto change) {
        Change_controls c = ok;
        change(c);
        return c;
    };
    // "r of -1" supplies a reliability of 0.8, so the refusal must come from the correlation check
    // rather than from r standing in as reliability. Reliability is refused at both 0 and 1, so
    // only values strictly between pass.
    const Refusal_case cases[] = {
        {"three controls", with([](auto& c) { c.n = 3; }), {48, 41}, {}, 0.95,
         {Change_fault::too_few_controls, Change_figure::n, 3}},
        {"r of 1", with([](auto& c) { c.r = 1; }), {48, 41}, {}, 0.95,
         {Change_fault::correlation_out_of_range, Change_figure::r, 1}},
        {"r of -1", with([](auto& c) { c.r = -1; }), {48, 41}, 0.8, 0.95,
         {Change_fault::correlation_out_of_range, Change_figure::r, -1}},
        {"baseline SD 0", with([](auto& c) { c.baseline_sd = 0; }), {48, 41}, {}, 0.95,
         {Change_fault::sd_not_positive, Change_figure::baseline_sd, 0}},
        {"retest SD negative", with([](auto& c) { c.retest_sd = -2; }), {48, 41}, {}, 0.95,
         {Change_fault::sd_not_positive, Change_figure::retest_sd, -2}},
        {"reliability 1", ok, {48, 41}, 1.0, 0.95,
         {Change_fault::reliability_out_of_range, Change_figure::reliability, 1}},
        {"reliability 0", ok, {48, 41}, 0.0, 0.95,
         {Change_fault::reliability_out_of_range, Change_figure::reliability, 0}},
        {"r as reliability, negative", with([](auto& c) { c.r = -0.25; }), {48, 41}, {}, 0.95,
         {Change_fault::reliability_out_of_range, Change_figure::r, -0.25}},
        {"level 0.9999", ok, {48, 41}, {}, 0.9999, {Change_fault::level_out_of_range, Change_figure::level, 0.9999}},
        {"infinite mean", with([](auto& c) { c.retest_mean = Inf; }), {48, 41}, {}, 0.95,
         {Change_fault::not_finite, Change_figure::retest_mean, Inf}},
        {"infinite reliability", ok, {48, 41}, Inf, 0.95,
         {Change_fault::not_finite, Change_figure::reliability, Inf}},
        {"infinite baseline", ok, {-Inf, 41}, {}, 0.95,
         {Change_fault::not_finite, Change_figure::patient_baseline, -Inf}},
        {"distance overflows", ok, {-Huge, Huge}, {}, 0.95,
         {Change_fault::not_finite, Change_figure::distance_from_predicted, Inf}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        analysis::Change_options options;
        options.reliability = c.in.reliability;
        // Only the level varies; each case relies on the default alternative.
        options.test.level = c.level;
        try {
            analysis::Change_test(c.in.controls, c.in.patient, options);
            // Reached only when Change_test returns instead of throwing.
            ADD_FAILURE() << "not refused";
        } catch (const analysis::EChange_refused& e) {
            // The caught refusal's fault, figure and value must all match.
            EXPECT_EQ(e.refusal, c.refusal);
        }
    }
    // NaN is no figure to compare: the fault and the figure alone.
    const auto nan = analysis::Change_problem(with([](auto& c) { c.r = std::nan(""); }), {48, 41});
    ASSERT_TRUE(nan);
    EXPECT_EQ(nan->fault, Change_fault::not_finite);
    EXPECT_EQ(nan->figure, Change_figure::r);
    // An empty result means no problem, the premise of every "with" case above.
    EXPECT_FALSE(analysis::Change_problem(ok, {48, 41}));
}

TEST(Change_test, RefusesRawControlsThatDescribeNoRegression)
{
    // Returns empty when Change_test does not throw, so each ASSERT_TRUE below catches a missing
    // refusal.
    const auto refusal_of = [](const std::vector<Change_scores>& rows) {
        try {
            analysis::Change_test(rows, {10, 10});
        } catch (const analysis::EChange_refused& e) {
            return std::optional(e.refusal);
        }
        return std::optional<analysis::Change_refusal>();
    };
    // Three rows are too few, as with summary controls.
    const auto three = refusal_of({{1, 2}, {2, 3}, {3, 5}});
    ASSERT_TRUE(three);
    EXPECT_EQ(three->fault, Change_fault::too_few_controls);
    // Every baseline is 4, so the baseline SD is 0.
    const auto constant = refusal_of({{4, 2}, {4, 3}, {4, 5}, {4, 1}});
    ASSERT_TRUE(constant);
    EXPECT_EQ(constant->figure, Change_figure::baseline_sd);
    // Each retest is exactly 2 × baseline + 1, so r is 1.
    const auto collinear = refusal_of({{1, 3}, {2, 5}, {3, 7}, {4, 9}});
    ASSERT_TRUE(collinear);
    EXPECT_EQ(collinear->fault, Change_fault::correlation_out_of_range);
    // A NaN retest in one row is blamed on the control scores, not on a summary figure.
    const auto missing = refusal_of({{1, 3}, {2, std::nan("")}, {3, 7}, {4, 8}});
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->figure, Change_figure::control_score);
}

} // namespace

// The Bayesian deficit test with covariates: its p against the exact test's
// (the posterior predictive tail equals the t tail), within four Monte Carlo
// standard errors derived from an independent simulation with the standard
// library's distributions; without covariates exactly the Bayesian deficit
// test; the same seed the same figures.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "bayesian_covariate_deficit.h"
#include "bayesian_tests.h"

namespace {

using analysis::Alternative;
using analysis::Control_summary;
using analysis::Matrix;

// The draw count for the parameterized comparison; the standard-error tolerance there is divided
// by its square root, so changing it changes both the run time and the tolerance.
constexpr int Draws = 100'000;

double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Correlations come as a flat row-major list of p * p entries, p being the number of means; for
// three tasks, the entry for (1, 2) is r[5].
Control_summary Summary(int n, std::vector<double> means, std::vector<double> sds, std::vector<double> r)
{
    Control_summary s;
    s.n = n;
    const int p = static_cast<int>(means.size());
    s.means = std::move(means);
    s.sds = std::move(sds);
    s.correlations = Matrix(p, p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) s.correlations(i, j) = r[static_cast<size_t>(i * p + j)];
    return s;
}

// The standard deviation of the per-draw tail Phi(z) on the patient's side,
// from draws by another generator and the library's own distributions.
double Tail_sd(double c, double theta, int df)
{
    // A fixed seed keeps the standard error, and so each tolerance, the same on every run.
    std::mt19937_64 engine(20261217);
    std::chi_squared_distribution<double> chi_square(df);
    std::normal_distribution<double> normal;
    double sum = 0, sum_squares = 0;
    constexpr int samples = 20'000;
    for (int i = 0; i < samples; ++i) {
        // For each sample, the exact test's z is scaled by the square root of a chi-square over
        // its degrees of freedom, then shifted by a normal of variance theta.
        const double z = c * std::sqrt(chi_square(engine) / df) - std::sqrt(theta) * normal(engine);
        // The tail is taken on the side of the observed z: Phi(z) for a negative c, otherwise
        // Phi(-z).
        const double tail = Phi(c < 0 ? z : -z);
        sum += tail;
        sum_squares += tail * tail;
    }
    const double mean = sum / samples;
    // Rounding can push the variance estimate slightly below zero when the tail barely varies, so
    // it is clamped before the square root.
    return std::sqrt(std::max(0.0, sum_squares / samples - mean * mean));
}

struct Exact_case {
    const char* name;
    Control_summary controls;
    std::vector<int> covariates;
    double y0;
    analysis::Vector x0;
    Alternative alternative;
};

// Index 0 of each summary is the task tested; the covariates name the other indices, and x0 gives
// the patient's covariate values in that same order.
const Exact_case Exact_cases[] = {
    {"published_example", Summary(160, {41.3, 63.8}, {13.2, 8.42}, {1, -0.58, -0.58, 1}), {1}, 41, {26},
     Alternative::less},
    {"two_covariates_small_sample",
     Summary(15, {50, 40, 12}, {10, 12, 3}, {1, -0.4, 0.5, -0.4, 1, -0.2, 0.5, -0.2, 1}), {1, 2}, 44, {55, 10},
     Alternative::less},
    {"above_prediction_greater", Summary(30, {20, 70}, {5, 6}, {1, 0.3, 0.3, 1}), {1}, 26, {65},
     Alternative::greater},
    {"two_sided", Summary(25, {20, 70}, {5, 6}, {1, 0.6, 0.6, 1}), {1}, 14, {72}, Alternative::two_sided},
};

class Against_the_exact_test : public testing::TestWithParam<Exact_case> {};

TEST_P(Against_the_exact_test, PIsWithinFourMonteCarloStandardErrors)
{
    const Exact_case& c = GetParam();
    const auto model = analysis::Fit_covariate_model(c.controls, 0, c.covariates);
    const analysis::Test_options test{c.alternative, 0.95};
    const auto exact = analysis::Covariate_deficit_test(model, c.y0, c.x0, test);
    const auto bayes = analysis::Bayesian_covariate_deficit_test(model, c.y0, c.x0, test, {Draws, 7, {}});
    // A two-sided p is twice the one-tailed mean, so its Monte Carlo standard error doubles too.
    const double tails = c.alternative == Alternative::two_sided ? 2 : 1;
    // The standard deviation of one tail divided by the square root of Draws gives the standard
    // error of their mean.
    const double se = tails * Tail_sd(exact.z.value, exact.theta, model.df) / std::sqrt(double(Draws));
    EXPECT_NEAR(bayes.p, exact.p, 4 * se) << "se " << se;
    // The percentage is one-tailed and in percent, so its tolerance is 100 times the one-tailed
    // standard error: 400 * se / tails.
    EXPECT_NEAR(bayes.pct.value, exact.pct.value, 400 * se / tails);
    // The point estimate of z comes from the fitted model, not from the draws, so both tests must
    // give the same value exactly.
    EXPECT_EQ(bayes.z.value, exact.z.value);
    EXPECT_LT(bayes.z.lower, bayes.z.value);
    EXPECT_GT(bayes.z.upper, bayes.z.value);
    EXPECT_LT(bayes.pct.lower, bayes.pct.value);
    EXPECT_GT(bayes.pct.upper, bayes.pct.value);
    EXPECT_EQ(bayes.draws, Draws);
    EXPECT_EQ(bayes.seed, 7u);
}

INSTANTIATE_TEST_SUITE_P(Cases, Against_the_exact_test, testing::ValuesIn(Exact_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With no covariates and the same draw options, the results must match the plain deficit test
// figure for figure, not merely within Monte Carlo error.
TEST(Bayesian_covariate_deficit, WithoutCovariatesIsTheBayesianDeficitTest)
{
    const auto model = analysis::Fit_covariate_model(Summary(20, {100}, {15}, {1}), 0, {});
    const analysis::Draw_options draws{20'000, 99, {}};
    const auto expected = analysis::Bayesian_deficit_test(100, 15, 20, 60, draws);
    const auto found = analysis::Bayesian_covariate_deficit_test(model, 60, {}, {Alternative::less, 0.95}, draws);
    EXPECT_EQ(found.p, expected.p);
    EXPECT_EQ(found.pct, expected.pct);
    EXPECT_EQ(found.z.lower, expected.zcc_lo);
    EXPECT_EQ(found.z.upper, expected.zcc_hi);
    const auto greater = analysis::Bayesian_covariate_deficit_test(model, 60, {}, {Alternative::greater, 0.95}, draws);
    // The same draws serve the opposite tail, so the greater alternative's p is exactly one minus
    // the less alternative's.
    EXPECT_EQ(greater.p, 1 - expected.p);
}

TEST(Bayesian_covariate_deficit, TheSameSeedGivesTheSameFiguresAnotherSeedOthers)
{
    const auto model = analysis::Fit_covariate_model(Exact_cases[1].controls, 0, {1, 2});
    const analysis::Test_options test{Alternative::less, 0.9};
    const auto run = [&](std::uint64_t seed) {
        return analysis::Bayesian_covariate_deficit_test(model, 44, {55, 10}, test, {5'000, seed, {}});
    };
    const auto first = run(1), again = run(1), other = run(2);
    EXPECT_EQ(first.p, again.p);
    EXPECT_EQ(first.pct, again.pct);
    EXPECT_EQ(first.z, again.z);
    // A second seed must change p, so that the matching results above cannot come from draws that
    // ignore the seed.
    EXPECT_NE(first.p, other.p);
}

TEST(Bayesian_covariate_deficit, RefusesDrawsOutsideTheirRange)
{
    const auto model = analysis::Fit_covariate_model(Exact_cases[0].controls, 0, {1});
    // Both bounds are checked: zero draws and one over Max_draws; streaming the count names the
    // value that failed.
    for (const int draws : {0, analysis::Max_draws + 1})
        EXPECT_THROW(analysis::Bayesian_covariate_deficit_test(model, 41, {26}, {}, {draws, 1, {}}),
                     analysis::EBayesian_argument_error)
            << draws;
}

} // namespace

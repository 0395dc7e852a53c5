// The Bayesian standardized difference test with covariates against a
// direct simulation of the posterior it describes: Sigma as the inverse of a
// sum of outer products of normal vectors, the whole coefficient matrix B
// drawn from N(vec B*, Sigma kron (X'X)^-1), with the standard library's
// distributions; one-tailed p within four Monte Carlo standard errors of the
// two. Then the patient without discrepancy, and seeded determinism.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "bayesian_covariate_difference.h"
#include "bayesian_tests.h"

namespace {

using analysis::Matrix;

double Phi(double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); }

// Tasks X and Y and one covariate (age).
struct Sample {
    int n;
    double mx, sx, my, sy, ma, sa;
    double rxy, rxa, rya;
};

analysis::Control_summary Summary_of(const Sample& s)
{
    analysis::Control_summary summary;
    summary.n = s.n;
    summary.means = {s.mx, s.my, s.ma};
    summary.sds = {s.sx, s.sy, s.sa};
    summary.correlations = Matrix::Identity(3);
    const auto set = [&](int i, int j, double r) { summary.correlations(i, j) = summary.correlations(j, i) = r; };
    set(0, 1, s.rxy);
    set(0, 2, s.rxa);
    set(1, 2, s.rya);
    return summary;
}

struct Simulated {
    double one_tailed, se;
};

// The one-tailed p in the direction of the observed difference, drawing
// every parameter the method's description names.
Simulated Direct_simulation(const Sample& s, double x0, double y0, double age0, int draws)
{
    const double n = s.n;
    // The design (1, age): X'X and its inverse's Cholesky factor.
    const double xtx00 = n, xtx01 = n * s.ma, xtx11 = (n - 1) * s.sa * s.sa + n * s.ma * s.ma;
    const double det = xtx00 * xtx11 - xtx01 * xtx01;
    const double v00 = xtx11 / det, v01 = -xtx01 / det, v11 = xtx00 / det;
    const double c00 = std::sqrt(v00), c10 = v01 / c00, c11 = std::sqrt(v11 - c10 * c10);
    // B*: intercept and slope per task; Sigma*: residual covariance, n - 2 df.
    const double bx = s.rxa * s.sx / s.sa, by = s.rya * s.sy / s.sa;
    const double ax = s.mx - bx * s.ma, ay = s.my - by * s.ma;
    const double f = (n - 1) / (n - 2);
    const double sxx = s.sx * s.sx * (1 - s.rxa * s.rxa) * f, syy = s.sy * s.sy * (1 - s.rya * s.rya) * f;
    const double sxy = s.sx * s.sy * (s.rxy - s.rxa * s.rya) * f;
    // Wishart(nu, V) with V = ((n - 2) Sigma*)^-1, through V's Cholesky factor.
    const int nu = s.n - 1;
    const double a_det = (n - 2) * (n - 2) * (sxx * syy - sxy * sxy);
    const double w00 = (n - 2) * syy / a_det, w01 = -(n - 2) * sxy / a_det, w11 = (n - 2) * sxx / a_det;
    const double g00 = std::sqrt(w00), g10 = w01 / g00, g11 = std::sqrt(w11 - g10 * g10);

    const double observed = ((x0 - (ax + bx * age0)) / std::sqrt(sxx)) - ((y0 - (ay + by * age0)) / std::sqrt(syy));
    const double side = observed < 0 ? 1 : -1;
    std::mt19937_64 engine(424242);
    std::normal_distribution<double> normal;
    double sum = 0, sum_squares = 0;
    for (int i = 0; i < draws; ++i) {
        double w[3] = {0, 0, 0};
        for (int k = 0; k < nu; ++k) {
            const double e0 = normal(engine), e1 = normal(engine);
            const double u0 = g00 * e0, u1 = g10 * e0 + g11 * e1;
            w[0] += u0 * u0;
            w[1] += u0 * u1;
            w[2] += u1 * u1;
        }
        const double wd = w[0] * w[2] - w[1] * w[1];
        const double s11 = w[2] / wd, s12 = -w[1] / wd, s22 = w[0] / wd;
        const double l11 = std::sqrt(s11), l21 = s12 / l11, l22 = std::sqrt(s22 - l21 * l21);
        // B = B* + C E L', E a 2 x 2 standard normal matrix (rows: intercept, slope).
        const double e[2][2] = {{normal(engine), normal(engine)}, {normal(engine), normal(engine)}};
        const double ce[2][2] = {{c00 * e[0][0], c00 * e[0][1]},
                                 {c10 * e[0][0] + c11 * e[1][0], c10 * e[0][1] + c11 * e[1][1]}};
        const double dx[2] = {ce[0][0] * l11, ce[1][0] * l11};
        const double dy[2] = {ce[0][0] * l21 + ce[0][1] * l22, ce[1][0] * l21 + ce[1][1] * l22};
        const double mu_x = (ax + dx[0]) + (bx + dx[1]) * age0, mu_y = (ay + dy[0]) + (by + dy[1]) * age0;
        const double rho = s12 / std::sqrt(s11 * s22);
        const double z = ((x0 - mu_x) / std::sqrt(s11) - (y0 - mu_y) / std::sqrt(s22)) / std::sqrt(2 - 2 * rho);
        const double tail = Phi(side * z);
        sum += tail;
        sum_squares += tail * tail;
    }
    const double mean = sum / draws;
    return {mean, std::sqrt((sum_squares / draws - mean * mean) / draws)};
}

struct Difference_case {
    const char* name;
    Sample sample;
    double x0, y0, age0;
};

const Difference_case Difference_cases[] = {
    {"x_low_for_age", {20, 50, 10, 40, 8, 60, 9, 0.5, -0.4, -0.3}, 25, 38, 70},
    {"y_low_small_sample", {10, 100, 15, 100, 15, 45, 12, 0.6, 0.2, 0.3}, 104, 80, 30},
    {"slight_difference", {40, 30, 6, 30, 6, 70, 8, 0.3, -0.5, -0.5}, 27, 29, 75},
};

class Against_direct_simulation : public testing::TestWithParam<Difference_case> {};

TEST_P(Against_direct_simulation, OneTailedPIsWithinFourMonteCarloStandardErrors)
{
    const Difference_case& c = GetParam();
    constexpr int draws = 100'000;
    const auto model = analysis::Fit_two_tasks(Summary_of(c.sample), 0, 1, {2});
    const auto found = analysis::Bayesian_covariate_difference_test(model, c.x0, c.y0, {c.age0}, {draws, 11, {}});
    const Simulated direct = Direct_simulation(c.sample, c.x0, c.y0, c.age0, 40'000);
    // Our own standard error: the spread of the tail is the same posterior's.
    const double se = std::hypot(direct.se, direct.se * std::sqrt(40'000.0 / draws));
    EXPECT_NEAR(found.pct.value / 100, direct.one_tailed, 4 * se) << "se " << se;
    EXPECT_DOUBLE_EQ(found.p, std::min(1.0, 2 * found.pct.value / 100));
    EXPECT_LE(found.pct.lower, found.pct.value);
    EXPECT_GE(found.pct.upper, found.pct.value);
    EXPECT_LT(found.zdcc.lower, found.zdcc.upper);
    EXPECT_EQ(found.draws, draws);
}

INSTANTIATE_TEST_SUITE_P(Cases, Against_direct_simulation, testing::ValuesIn(Difference_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bayesian_covariate_difference, NoDiscrepancyGivesPOneAndHalfTheControls)
{
    // The same standing on both tasks relative to their predictions.
    const Sample s{30, 50, 10, 80, 10, 60, 9, 0.5, -0.4, -0.4};
    const auto model = analysis::Fit_two_tasks(Summary_of(s), 0, 1, {2});
    const double age = 70;
    const double offset = -1.5;
    const double x0 = model.x.Predicted({age}) + offset * model.x.s;
    const double y0 = model.y.Predicted({age}) + offset * model.y.s;
    const auto found = analysis::Bayesian_covariate_difference_test(model, x0, y0, {age}, {100'000, 5, {}});
    EXPECT_NEAR(found.p, 1, 0.01);
    EXPECT_NEAR(found.pct.value, 50, 0.5);
}

TEST(Bayesian_covariate_difference, TheSameSeedGivesTheSameFiguresUnderEitherPrior)
{
    const auto model = analysis::Fit_two_tasks(Summary_of(Difference_cases[0].sample), 0, 1, {2});
    for (const auto prior : {analysis::Prior::standard, analysis::Prior::calibrated}) {
        const auto run = [&](std::uint64_t seed) {
            return analysis::Bayesian_covariate_difference_test(model, 25, 38, {70}, {5'000, seed, prior});
        };
        const auto first = run(3), again = run(3);
        EXPECT_EQ(first, again);
        EXPECT_NE(first.p, run(4).p);
        EXPECT_EQ(first.draws, 5'000);
        EXPECT_GE(first.tries, first.draws);
    }
}

TEST(Bayesian_covariate_difference, NeedsControlsForTheCovariatesAndThePrior)
{
    Sample s = Difference_cases[0].sample;
    s.n = 4; // one covariate: the standard prior needs 3, the calibrated 5
    const auto model = analysis::Fit_two_tasks(Summary_of(s), 0, 1, {2});
    EXPECT_NO_THROW(analysis::Bayesian_covariate_difference_test(model, 25, 38, {70}, {100, 1, {}}));
    EXPECT_THROW(analysis::Bayesian_covariate_difference_test(model, 25, 38, {70},
                                                              {100, 1, analysis::Prior::calibrated}),
                 analysis::EBayesian_argument_error);
}

} // namespace

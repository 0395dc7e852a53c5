// The Bayesian tests against independent computations of the same
// posterior quantities:
//   - the deficit test against numerical integration over psi and mu;
//   - the difference test against a direct simulation that draws Sigma by
//     another route (the inverse of a sum of outer products of normal
//     vectors, with the standard library's own distributions);
// each within four Monte Carlo standard errors, derived at each check.
// Then the frequentist limit, reproducibility, the argument checks and the
// cap on the calibrated prior's rejections.

#include <gtest/gtest.h>

#include <boost/math/distributions/chi_squared.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "bayesian_tests.h"
#include "single_case_tests.h"

namespace {

using analysis::Draw_options;
using analysis::Prior;

constexpr int Draws = 100'000;

double Phi(double z) { return boost::math::cdf(boost::math::normal(), z); }

// Composite Simpson rule with an even number of intervals.
template <class F>
double Simpson(F f, double a, double b, int intervals)
{
    double h = (b - a) / intervals, sum = f(a) + f(b);
    for (int i = 1; i < intervals; ++i) sum += (i % 2 ? 4 : 2) * f(a + i * h);
    return sum * h / 3;
}

// E[g(psi)] for psi ~ chi-square(k), integrated over t = log psi, where the
// integrand is smooth and falls off fast at both ends; the mass cut off
// beyond the 1e-13 quantiles is negligible.
template <class G>
double Expect_over_psi(double k, G g)
{
    boost::math::chi_squared chi(k);
    double lo = std::log(boost::math::quantile(chi, 1e-13));
    double hi = std::log(boost::math::quantile(boost::math::complement(chi, 1e-13)));
    return Simpson(
        [&](double t) {
            double psi = std::exp(t);
            return g(psi) * boost::math::pdf(chi, psi) * psi;
        },
        lo, hi, 600);
}

struct Deficit_case {
    const char* name;
    double m, s;
    int n;
    double x;
};

// The first two moments of the per-draw one-tailed p, and the posterior
// distribution function of z.
struct Deficit_reference {
    const Deficit_case& c;

    double Sigma(double psi) const { return c.s * std::sqrt((c.n - 1) / psi); }
    double Tail(double z) const { return c.x < c.m ? Phi(z) : Phi(-z); }

    // E[Tail(z)] and E[Tail(z)^2] with mu = m + sigma w / sqrt(n), w
    // standard normal, integrated over w on [-9, 9].
    std::pair<double, double> Moments() const
    {
        const double root_n = std::sqrt(static_cast<double>(c.n));
        auto over_w = [&](double psi, int power) {
            double sigma = Sigma(psi);
            auto integrand = [&](double w) {
                double tail = Tail((c.x - c.m - sigma * w / root_n) / sigma);
                return (power == 1 ? tail : tail * tail) * boost::math::pdf(boost::math::normal(), w);
            };
            return Simpson(integrand, -9, 9, 200);
        };
        return {Expect_over_psi(c.n - 1, [&](double psi) { return over_w(psi, 1); }),
                Expect_over_psi(c.n - 1, [&](double psi) { return over_w(psi, 2); })};
    }

    // P(z <= q): for given psi, z <= q exactly when w >= sqrt(n) ((x - m) / sigma - q).
    double Z_cdf(double q) const
    {
        const double root_n = std::sqrt(static_cast<double>(c.n));
        return Expect_over_psi(c.n - 1, [&](double psi) { return Phi(-root_n * ((c.x - c.m) / Sigma(psi) - q)); });
    }
};

// A Monte Carlo quantile z_q of N draws has F(z_q) within about
// sqrt(q (1 - q) / N) of q.
void Expect_quantile(double level, double q, int draws, const char* what)
{
    EXPECT_NEAR(level, q, 4 * std::sqrt(q * (1 - q) / draws)) << what;
}

class BayesianDeficit : public testing::TestWithParam<Deficit_case> {};

TEST_P(BayesianDeficit, AgreesWithNumericalIntegration)
{
    const auto& c = GetParam();
    auto result = analysis::Bayesian_deficit_test(c.m, c.s, c.n, c.x);
    Deficit_reference reference{c};
    auto [mean, mean_square] = reference.Moments();
    // The integral itself is checked by the identity below: its mean is the
    // single-case t test's one-tailed p.
    double t = (c.x - c.m) / (c.s * std::sqrt((c.n + 1.0) / c.n));
    boost::math::students_t t_distribution(c.n - 1.0);
    double t_test_p = c.x < c.m ? boost::math::cdf(t_distribution, t) : boost::math::cdf(boost::math::complement(t_distribution, t));
    ASSERT_NEAR(mean, t_test_p, 1e-8);
    // Standard error of the mean of N per-draw p values.
    double error = std::sqrt((mean_square - mean * mean) / Draws);
    EXPECT_NEAR(result.p, mean, 4 * error);
    EXPECT_NEAR(result.pct.value, 100 * (c.x < c.m ? mean : 1 - mean), 400 * error);
    Expect_quantile(reference.Z_cdf(result.zcc_lo), 0.025, Draws, "lower limit of Z-CC");
    Expect_quantile(reference.Z_cdf(result.zcc_hi), 0.975, Draws, "upper limit of Z-CC");
    // 100 Phi(z) is increasing in z, so its percentiles sit at z = Phi^-1(pct / 100).
    auto z_of = [](double pct) { return boost::math::quantile(boost::math::normal(), pct / 100); };
    Expect_quantile(reference.Z_cdf(z_of(result.pct.lower)), 0.025, Draws, "lower limit of the percentage");
    Expect_quantile(reference.Z_cdf(z_of(result.pct.upper)), 0.975, Draws, "upper limit of the percentage");
    EXPECT_EQ(result.draws, Draws);
    EXPECT_EQ(result.seed, analysis::Default_seed);
}

INSTANTIATE_TEST_SUITE_P(Cases, BayesianDeficit,
                         testing::Values(Deficit_case{"worked_example", 100, 15, 20, 60},
                                         Deficit_case{"above_the_mean", 0, 1, 5, 1.5},
                                         Deficit_case{"three_controls", 10, 2, 3, 7},
                                         Deficit_case{"far_below_many_controls", 0, 1, 50, -4},
                                         Deficit_case{"at_the_mean", 5, 0.5, 12, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

// The posterior mean of Phi(z) equals the single-case t test's p for every
// n (averaging over mu, then over psi, gives the t distribution); as n
// grows the posterior narrows and the draws agree ever more closely. Per
// draw p lies in [0, 1], so its variance is at most p (1 - p).
TEST(BayesianDeficit, ApproachesTheSingleCaseTTest)
{
    for (int n : {5, 50, 500, 5000, 500000, 2147483647}) {
        const double m = 0, s = 1, x = -2;
        double t = (x - m) / (s * std::sqrt((n + 1.0) / n));
        double p = boost::math::cdf(boost::math::students_t(n - 1.0), t);
        auto result = analysis::Bayesian_deficit_test(m, s, n, x);
        EXPECT_NEAR(result.p, p, 4 * std::sqrt(p * (1 - p) / Draws)) << "n = " << n;
    }
}

struct Difference_case {
    const char* name;
    double mX, sX, mY, sY, r;
    int n;
    double x, y;
    Prior prior;
};

struct Matrix2 {
    double a, b, d; // symmetric [[a, b], [b, d]]
    Matrix2 Inverse() const
    {
        double det = a * d - b * b;
        return {d / det, -b / det, a / det};
    }
};

// The per-draw zDCC and one-tailed p of the same posterior, drawn the long
// way: Sigma^-1 = sum of nu outer products of Normal(0, A^-1) vectors. The
// tail is the one of the patient's observed difference.
struct Direct_simulation {
    std::vector<double> zdcc, tail_percent;
    double p_mean = 0, p_sd = 0;

    explicit Direct_simulation(const Difference_case& c)
    {
        std::mt19937 engine(20240611);
        std::normal_distribution<double> normal;
        std::uniform_real_distribution<double> uniform;
        const bool calibrated = c.prior == Prior::calibrated;
        const int nu = calibrated ? c.n - 2 : c.n;
        const double scale = calibrated ? c.n - 2 : c.n - 1;
        const double direction = (c.x - c.mX) / c.sX > (c.y - c.mY) / c.sY ? -1 : 1;
        Matrix2 a{scale * c.sX * c.sX, scale * c.r * c.sX * c.sY, scale * c.sY * c.sY};
        Matrix2 v = a.Inverse();
        double c11 = std::sqrt(v.a), c21 = v.b / c11, c22 = std::sqrt(v.d - c21 * c21);
        double sum = 0, squares = 0;
        while (zdcc.size() < static_cast<size_t>(Draws)) {
            Matrix2 w{0, 0, 0};
            for (int i = 0; i < nu; ++i) {
                double g1 = normal(engine), g2 = normal(engine);
                double v1 = c11 * g1, v2 = c21 * g1 + c22 * g2;
                w.a += v1 * v1, w.b += v1 * v2, w.d += v2 * v2;
            }
            Matrix2 sigma = w.Inverse();
            double rho = sigma.b / std::sqrt(sigma.a * sigma.d);
            if (calibrated && std::pow(uniform(engine), 2) > 1 - rho * rho) continue;
            double l11 = std::sqrt(sigma.a), l21 = sigma.b / l11, l22 = std::sqrt(sigma.d - l21 * l21);
            double z1 = normal(engine), z2 = normal(engine);
            double mu_x = c.mX + l11 * z1 / std::sqrt(c.n);
            double mu_y = c.mY + (l21 * z1 + l22 * z2) / std::sqrt(c.n);
            double z = ((c.x - mu_x) / std::sqrt(sigma.a) - (c.y - mu_y) / std::sqrt(sigma.d)) / std::sqrt(2 - 2 * rho);
            double p = Phi(direction * z);
            zdcc.push_back(z);
            tail_percent.push_back(100 * p);
            sum += p, squares += p * p;
        }
        p_mean = sum / Draws;
        p_sd = std::sqrt(squares / Draws - p_mean * p_mean);
    }

    static double Fraction_at_or_below(const std::vector<double>& sample, double value)
    {
        double count = 0;
        for (double s : sample) count += s <= value;
        return count / static_cast<double>(sample.size());
    }
};

class BayesianDifference : public testing::TestWithParam<Difference_case> {};

// Two independent samples of N: the difference of their means has standard
// error sqrt(2) sd / sqrt(N); a quantile of one, placed in the other's
// distribution function, lies within sqrt(2 q (1 - q) / N) of q.
TEST_P(BayesianDifference, AgreesWithDirectSimulation)
{
    const auto& c = GetParam();
    Draw_options options;
    options.prior = c.prior;
    auto result = analysis::Bayesian_difference_test(c.mX, c.sX, c.mY, c.sY, c.r, c.n, c.x, c.y, options);
    Direct_simulation direct(c);
    const double error = std::sqrt(2.0 / Draws) * direct.p_sd;
    EXPECT_NEAR(result.p, std::min(1.0, 2 * direct.p_mean), 8 * error);
    EXPECT_NEAR(result.pct.value, 100 * direct.p_mean, 400 * error);
    auto expect_quantile = [&](const std::vector<double>& sample, double value, double q, const char* what) {
        EXPECT_NEAR(Direct_simulation::Fraction_at_or_below(sample, value), q, 4 * std::sqrt(2 * q * (1 - q) / Draws))
            << what;
    };
    expect_quantile(direct.zdcc, result.zdcc.lower, 0.025, "lower limit of zDCC");
    expect_quantile(direct.zdcc, result.zdcc.upper, 0.975, "upper limit of zDCC");
    expect_quantile(direct.tail_percent, result.pct.lower, 0.025, "lower limit of the percentage");
    expect_quantile(direct.tail_percent, result.pct.upper, 0.975, "upper limit of the percentage");
    double sample_zdcc = ((c.x - c.mX) / c.sX - (c.y - c.mY) / c.sY) / std::sqrt(2 - 2 * c.r);
    EXPECT_DOUBLE_EQ(result.zdcc.value, sample_zdcc);
    EXPECT_EQ(result.draws, Draws);
    EXPECT_FALSE(result.tries_exhausted);
    EXPECT_EQ(result.prior, c.prior);
    if (c.prior == Prior::standard) {
        EXPECT_EQ(result.tries, Draws);
    } else {
        EXPECT_GT(result.tries, Draws);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BayesianDifference,
    testing::Values(Difference_case{"worked_example_standard", 100, 15, 100, 15, 0.5, 20, 60, 100, Prior::standard},
                    Difference_case{"worked_example_calibrated", 100, 15, 100, 15, 0.5, 20, 60, 100, Prior::calibrated},
                    Difference_case{"negative_r_five_controls", 0, 1, 0, 2, -0.6, 5, 1.5, -1, Prior::calibrated},
                    Difference_case{"high_r_standard", 50, 10, 30, 5, 0.9, 50, 35, 32, Prior::standard},
                    Difference_case{"three_controls_standard", 10, 3, 20, 4, 0.2, 3, 4, 21, Prior::standard},
                    Difference_case{"four_controls_calibrated", 0, 1, 0, 1, 0.3, 4, -2, 1, Prior::calibrated}),
    [](const auto& info) { return std::string(info.param.name); });

// The classical revised standardized difference test's two-tailed p.
double Classical_difference_p(double zx, double zy, double r, int n)
{
    const double t = analysis::Revised_standardized_t(zx, zy, r, n);
    return 2 * boost::math::cdf(boost::math::complement(boost::math::students_t(n - 1.0), t));
}

// With no discrepancy the draws' tails scatter about one half: the
// two-tailed p is 1 and the percentage 50, as in the classical test (per
// draw a tail in [0, 1], so their mean's standard error is at most
// 0.5 / sqrt(N)).
TEST(BayesianDifference, NoDiscrepancyGivesPOneAndHalfTheControls)
{
    for (Prior prior : {Prior::standard, Prior::calibrated}) {
        Draw_options options;
        options.prior = prior;
        auto result = analysis::Bayesian_difference_test(100, 15, 50, 5, 0.5, 20, 85, 45, options);
        EXPECT_EQ(result.zdcc.value, 0);
        EXPECT_EQ(result.p, 1);
        EXPECT_NEAR(result.pct.value, 50, 4 * 100 * 0.5 / std::sqrt(Draws));
        EXPECT_LT(result.pct.lower, 50);
        EXPECT_GT(result.pct.upper, 50);
    }
}

// The posterior's p approaches the classical p as the controls grow, as the
// deficit test's does; small samples differ by more than the Monte Carlo
// error, but near the controls only a little (n = 10, 95 and 97 against
// 100 and 15: classical 0.910; a p folding both tails gave 0.783). Per draw
// the one-tailed p lies in [0, 1], so twice the mean of N of them has a
// standard error of at most 2 sqrt(m (1 - m) / N) for their mean m.
TEST(BayesianDifference, ApproachesTheClassicalTestAsTheSampleGrows)
{
    EXPECT_NEAR(analysis::Bayesian_difference_test(100, 15, 100, 15, 0.5, 10, 95, 97).p, 0.910, 0.02);
    for (auto [x, y] : {std::pair{95.0, 97.0}, std::pair{60.0, 100.0}}) {
        double last_gap = 1;
        for (int n : {10, 100, 1000, 100000}) {
            const double classical = Classical_difference_p((x - 100) / 15, (y - 100) / 15, 0.5, n);
            const double half = classical / 2;
            const double error = 2 * std::sqrt(half * (1 - half) / Draws);
            const double gap = std::fabs(analysis::Bayesian_difference_test(100, 15, 100, 15, 0.5, n, x, y).p - classical);
            EXPECT_LT(gap, last_gap + 4 * error) << "x = " << x << ", n = " << n;
            if (n == 100000) {
                EXPECT_LT(gap, 4 * error) << "x = " << x;
            }
            last_gap = gap;
        }
    }
}

TEST(BayesianTests, SameSeedSameFiguresOtherSeedOthers)
{
    for (Prior prior : {Prior::standard, Prior::calibrated}) {
        Draw_options options{20'000, 99, prior};
        auto a = analysis::Bayesian_difference_test(100, 15, 100, 15, 0.5, 20, 60, 100, options);
        auto b = analysis::Bayesian_difference_test(100, 15, 100, 15, 0.5, 20, 60, 100, options);
        EXPECT_TRUE(a == b);
        EXPECT_EQ(a.seed, 99u);
        analysis::Inputs inputs{{100, 15, 90, 12, 0.5, 20, 20}, {60, 100}};
        EXPECT_TRUE(analysis::Bayesian_difference_test(inputs, options) ==
                    analysis::Bayesian_difference_test(100, 15, 90, 12, 0.5, 20, 60, 100, options));
        options.seed = 100;
        EXPECT_NE(analysis::Bayesian_difference_test(100, 15, 100, 15, 0.5, 20, 60, 100, options).p, a.p);
    }
    Draw_options options{20'000, 99, Prior::standard};
    auto a = analysis::Bayesian_deficit_test(100, 15, 20, 60, options);
    auto b = analysis::Bayesian_deficit_test(100, 15, 20, 60, options);
    EXPECT_TRUE(a == b);
    options.seed = 100;
    EXPECT_NE(analysis::Bayesian_deficit_test(100, 15, 20, 60, options).p, a.p);
}

// Every figure is a standardized score or a probability, so the units of
// the scores do not matter; scales near the ends of the double range must
// not overflow a draw.
TEST(BayesianTests, UnitsOfTheScoresDoNotMatter)
{
    Draw_options options{20'000, 7, Prior::standard};
    auto deficit = analysis::Bayesian_deficit_test(100, 16, 20, 60, options);
    auto deficit_tiny = analysis::Bayesian_deficit_test(0x1p-1000, 0x1p-1000, 20, -1.5 * 0x1p-1000, options);
    EXPECT_NEAR(deficit_tiny.p, deficit.p, 1e-12);
    EXPECT_NEAR(deficit_tiny.zcc_lo, deficit.zcc_lo, 1e-12);
    for (Prior prior : {Prior::standard, Prior::calibrated}) {
        options.prior = prior;
        auto difference = analysis::Bayesian_difference_test(100, 16, 100, 16, 0.5, 20, 60, 100, options);
        auto difference_wide = analysis::Bayesian_difference_test(0, 0x1p1000, 0, 0x1p-1000, 0.5, 20,
                                                                  -2.5 * 0x1p1000, 0, options);
        EXPECT_NEAR(difference_wide.p, difference.p, 1e-12);
        EXPECT_NEAR(difference_wide.zdcc.lower, difference.zdcc.lower, 1e-12);
        EXPECT_NEAR(difference_wide.pct.upper, difference.pct.upper, 1e-10);
    }
}

struct Refused_case {
    const char* name;
    double sX, r;
    int n;
    double x;
    Draw_options options;
};

class BayesianRefuses : public testing::TestWithParam<Refused_case> {};

TEST_P(BayesianRefuses, InputsTheDrawsCannotStartFrom)
{
    const auto& c = GetParam();
    EXPECT_THROW(analysis::Bayesian_difference_test(0, c.sX, 0, 1, c.r, c.n, c.x, 0, c.options),
                 analysis::EBayesian_argument_error);
    bool deficit_applies = c.r == 0 && c.options.prior == Prior::standard;
    if (deficit_applies) {
        EXPECT_THROW(analysis::Bayesian_deficit_test(0, c.sX, c.n, c.x, c.options), analysis::EBayesian_argument_error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BayesianRefuses,
    testing::Values(Refused_case{"one_control", 1, 0, 1, 0, {}},
                    Refused_case{"three_controls_calibrated", 1, 0.5, 3, 0, {Draws, 1, Prior::calibrated}},
                    Refused_case{"zero_sd", 0, 0, 10, 0, {}},
                    Refused_case{"nan_sd", NAN, 0, 10, 0, {}},
                    Refused_case{"infinite_score", 1, 0, 10, INFINITY, {}},
                    Refused_case{"score_too_far_for_its_sd", 1e-300, 0, 10, 1e300, {}},
                    Refused_case{"r_one", 1, 1, 10, 0, {}},
                    Refused_case{"r_minus_one", 1, -1, 10, 0, {}},
                    Refused_case{"no_draws", 1, 0, 10, 0, {0, 1, Prior::standard}},
                    Refused_case{"too_many_draws", 1, 0, 10, 0, {analysis::Max_draws + 1, 1, Prior::standard}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each test draws its own stream: the same score on X and Y gets figures
// that differ by their Monte Carlo error, and the stream of X is the one a
// call without a stream uses.
TEST(BayesianTests, EachTestHasItsOwnStream)
{
    Draw_options options{20'000, 11, Prior::standard};
    const auto x = analysis::Bayesian_deficit_test(100, 15, 20, 70, options, analysis::Draw_stream::deficit_x);
    const auto y = analysis::Bayesian_deficit_test(100, 15, 20, 70, options, analysis::Draw_stream::deficit_y);
    EXPECT_TRUE(x == analysis::Bayesian_deficit_test(100, 15, 20, 70, options));
    EXPECT_NE(x.p, y.p);
    EXPECT_NE(x.zcc_lo, y.zcc_lo);
    EXPECT_NEAR(x.p, y.p, 4 * std::sqrt(2 * x.p * (1 - x.p) / options.draws));
}

TEST(BayesianTests, OneDrawIsEnough)
{
    Draw_options options{1, 5, Prior::standard};
    auto deficit = analysis::Bayesian_deficit_test(0, 1, 10, -1, options);
    EXPECT_EQ(deficit.zcc_lo, deficit.zcc_hi);
    auto difference = analysis::Bayesian_difference_test(0, 1, 0, 1, 0.5, 10, -1, 1, options);
    EXPECT_EQ(difference.zdcc.lower, difference.zdcc.upper);
    EXPECT_NEAR(difference.pct.value, difference.pct.lower, 1e-12);
}

// A correlation a hair from 1 among many controls: nearly every drawn rho
// leaves 1 - rho^2 around 2e-10, so almost every draw is rejected.
TEST(BayesianTests, CalibratedPriorStopsWhenRejectionsUseUpTheTries)
{
    Draw_options options{1000, 3, Prior::calibrated};
    auto result = analysis::Bayesian_difference_test(0, 1, 0, 1, 0.9999999999, 1'000'000, -1, 1, options);
    EXPECT_TRUE(result.tries_exhausted);
    EXPECT_EQ(result.tries, 1000LL * analysis::Max_tries_per_draw);
    EXPECT_LT(result.draws, 1000);
}

} // namespace

// Power and sample size: the exact power against published values and
// Boost.Math's noncentral t, the n search, and the simulated power against
// published simulation results, the exact power and the level alpha.

#include <gtest/gtest.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "power_exact.h"
#include "power_simulation.h"
#include "sample_size_search.h"

namespace {

using analysis::Alternative;
using analysis::Power_question;
using analysis::Power_test;

Power_question Deficit(double case_x, Alternative alternative = Alternative::less, double alpha = 0.05,
                       double mean = 0, double sd = 1)
{
    Power_question q;
    q.test = Power_test::deficit;
    q.case_x = case_x;
    q.mean_x = mean;
    q.sd_x = sd;
    q.alternative = alternative;
    q.alpha = alpha;
    return q;
}

Power_question Two_tasks(Power_test test, double case_x, double case_y, double r,
                         Alternative alternative = Alternative::two_sided)
{
    Power_question q;
    q.test = test;
    q.case_x = case_x;
    q.case_y = case_y;
    q.r = r;
    q.alternative = alternative;
    return q;
}

// A deficit on a task of mean 100 and SD 15 with one covariate (mean 50,
// SD 10) correlated r with it.
Power_question With_covariate(double case_x, double covariate_r, double case_covariate,
                              Alternative alternative = Alternative::less)
{
    Power_question q;
    q.test = Power_test::bayesian_covariate_deficit;
    q.case_x = case_x;
    q.mean_x = 100;
    q.sd_x = 15;
    q.covariate_mean = 50;
    q.covariate_sd = 10;
    q.covariate_r = covariate_r;
    q.case_covariate = case_covariate;
    q.alternative = alternative;
    return q;
}

// ---------------------------------------------------------------- exact power

struct Published_power {
    std::string name;
    Power_question question;
    int n;
    double expected;
    double tolerance; // half a unit in the last printed digit
};

class Published_exact_power : public testing::TestWithParam<Published_power> {};

TEST_P(Published_exact_power, MatchesToTheDigitsPrinted)
{
    const auto& c = GetParam();
    EXPECT_NEAR(analysis::Exact_power(c.question, c.n), c.expected, c.tolerance);
}

// Deficit of 2 SD: the primer's table (percent, two decimals), and a 30 point
// deficit on a scale of SD 15 at the level .1 (seven decimals).
INSTANTIATE_TEST_SUITE_P(
    Deficit, Published_exact_power,
    testing::Values(
        Published_power{"scale_70_n10_alpha_10", Deficit(70, Alternative::less, 0.1, 100, 15), 10, 0.7039033, 5e-8},
        Published_power{"one_tailed_n4", Deficit(-2), 4, 0.3991, 5e-5},
        Published_power{"one_tailed_n8", Deficit(-2), 8, 0.5222, 5e-5},
        Published_power{"one_tailed_n16", Deficit(-2), 16, 0.5820, 5e-5},
        Published_power{"one_tailed_n24", Deficit(-2), 24, 0.6013, 5e-5},
        Published_power{"two_tailed_n4", Deficit(-2, Alternative::two_sided), 4, 0.2431, 5e-5},
        Published_power{"two_tailed_n8", Deficit(-2, Alternative::two_sided), 8, 0.3707, 5e-5},
        Published_power{"two_tailed_n16", Deficit(-2, Alternative::two_sided), 16, 0.4428, 5e-5},
        Published_power{"two_tailed_n24", Deficit(-2, Alternative::two_sided), 24, 0.4672, 5e-5}),
    [](const auto& info) { return info.param.name; });

// P(T_df(delta) beyond the critical t of the alternative), with Boost.Math's
// t and noncentral t.
double Boost_power_of_delta(double delta, double df, Alternative alternative, double alpha)
{
    namespace bm = boost::math;
    const bm::students_t t(df);
    const bm::non_central_t shifted(df, delta);
    const double tail = alternative == Alternative::two_sided ? alpha / 2 : alpha;
    const double lower = bm::cdf(shifted, bm::quantile(t, tail));
    const double upper = bm::cdf(bm::complement(shifted, bm::quantile(bm::complement(t, tail))));
    switch (alternative) {
    case Alternative::less:
        return lower;
    case Alternative::greater:
        return upper;
    case Alternative::two_sided:
        break;
    }
    return lower + upper;
}

// The deficit test's power formula.
double Boost_power(double effect, int n, Alternative alternative, double alpha)
{
    return Boost_power_of_delta(effect / std::sqrt((n + 1.0) / n), n - 1, alternative, alpha);
}

struct Oracle_case {
    std::string name;
    Power_question question;
    int n;
};

class Exact_power_oracle : public testing::TestWithParam<Oracle_case> {};

TEST_P(Exact_power_oracle, AgreesWithBoost)
{
    const auto& c = GetParam();
    const double effect = analysis::Standardized_effect(c.question);
    EXPECT_NEAR(analysis::Exact_power(c.question, c.n),
                Boost_power(effect, c.n, c.question.alternative, c.question.alpha), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Tests, Exact_power_oracle,
    testing::Values(
        Oracle_case{"deficit_two_controls", Deficit(-3), 2},
        Oracle_case{"deficit_greater", Deficit(1.5, Alternative::greater), 12},
        Oracle_case{"deficit_wrong_side", Deficit(1.5, Alternative::less), 12},
        Oracle_case{"deficit_strict_level", Deficit(-4, Alternative::two_sided, 0.001), 30},
        Oracle_case{"deficit_many_controls", Deficit(-0.5, Alternative::two_sided), 2000},
        Oracle_case{"deficit_very_many_controls", Deficit(0.02, Alternative::greater, 0.001), 400000},
        Oracle_case{"deficit_large_effect", Deficit(-9), 6},
        // sd_D = sqrt(225 + 100 - 2 * 0.3 * 15 * 10) = sqrt(235).
        Oracle_case{"udt_unequal_sds", [] {
                        auto q = Two_tasks(Power_test::unstandardized_difference, 70, 100, 0.3);
                        q.mean_x = q.mean_y = 100;
                        q.sd_x = 15;
                        q.sd_y = 10;
                        return q;
                    }(), 25},
        Oracle_case{"udt_negative_r", Two_tasks(Power_test::unstandardized_difference, 0.5, -1, -0.6), 3}),
    [](const auto& info) { return info.param.name; });

TEST(Exact_power, NoEffectRejectsAtTheLevel)
{
    for (const Alternative alternative : {Alternative::less, Alternative::greater, Alternative::two_sided})
        for (const int n : {2, 9, 150})
            EXPECT_NEAR(analysis::Exact_power(Deficit(0, alternative, 0.05), n), 0.05, 1e-10);
}

TEST(Exact_power, UnstandardizedTestIsTheDeficitTestOnTheDifferenceScores)
{
    auto udt = Two_tasks(Power_test::unstandardized_difference, 82, 104, 0.4);
    udt.mean_x = 100;
    udt.mean_y = 98;
    udt.sd_x = 12;
    udt.sd_y = 9;
    const double difference = (82 - 100) - (104 - 98);
    const double sd_d = std::sqrt(12.0 * 12 + 9 * 9 - 2 * 0.4 * 12 * 9);
    for (const int n : {3, 14, 60})
        EXPECT_NEAR(analysis::Exact_power(udt, n),
                    analysis::Exact_power(Deficit(difference, Alternative::two_sided, 0.05, 0, sd_d), n), 1e-12);
}

TEST(Exact_power, RefusesWhatItCannotAnswer)
{
    struct Case {
        std::string name;
        Power_question question;
        int n;
    };
    auto with = [](Power_question q, auto change) {
        change(q);
        return q;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"simulated test", Two_tasks(Power_test::revised_standardized_difference, -2, 0, 0.5), 10},
        {"one control", Deficit(-2), 1},
        {"two controls, two tasks", Two_tasks(Power_test::unstandardized_difference, -2, 0, 0.5), 2},
        {"too many controls", Deficit(-2), analysis::Max_n + 1},
        {"alpha 0", Deficit(-2, Alternative::less, 0), 10},
        {"alpha 1", Deficit(-2, Alternative::less, 1), 10},
        {"sd 0", Deficit(-2, Alternative::less, 0.05, 0, 0), 10},
        {"score not a number", Deficit(nan), 10},
        {"infinite mean", Deficit(-2, Alternative::less, 0.05, std::numeric_limits<double>::infinity()), 10},
        {"r of 1", Two_tasks(Power_test::unstandardized_difference, -2, 0, 1), 10},
        {"sd of Y negative",
         with(Two_tasks(Power_test::unstandardized_difference, -2, 0, 0.5), [](auto& q) { q.sd_y = -1; }), 10},
        {"effect beyond the largest", Deficit(-2 * analysis::Max_effect), 10},
    };
    for (const auto& c : cases)
        EXPECT_THROW(analysis::Exact_power(c.question, c.n), analysis::EPower_argument_error) << c.name;
}

// ---------------------------------------------------------------- n search

TEST(Sample_size_search, PublishedSearchesStopWhereThePowerLevelsOff)
{
    struct Case {
        std::string name;
        Power_question question;
        double target;
        int n;
        double power;
        analysis::Search_stop stop;
    };
    const std::vector<Case> cases = {
        {"deficit of 2 SD two-tailed, target .8", Deficit(-2, Alternative::two_sided), 0.8, 16, 0.4428042,
         analysis::Search_stop::gain_too_small},
        {"30 points on SD 15, target .6", Deficit(70, Alternative::less, 0.05, 100, 15), 0.6, 15, 0.5780555,
         analysis::Search_stop::gain_too_small},
        // 0.5046802 at n 7, 0.4811956 at n 6 (the primer's formula).
        {"deficit of 2 SD, target .5", Deficit(-2), 0.5, 7, 0.5046802, analysis::Search_stop::reached},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto search = analysis::Search_sample_size(c.question, c.target);
        ASSERT_FALSE(search.tried.empty());
        EXPECT_EQ(search.tried.front().n, 2);
        EXPECT_EQ(search.tried.back().n, c.n);
        EXPECT_EQ(static_cast<int>(search.tried.size()), c.n - 1);
        EXPECT_NEAR(search.tried.back().power, c.power, 5e-8);
        EXPECT_EQ(search.stop, c.stop);
    }
}

TEST(Sample_size_search, DifferenceTestStartsAtThreeControls)
{
    const auto search =
        analysis::Search_sample_size(Two_tasks(Power_test::unstandardized_difference, -3, 0, 0.5), 0.5);
    EXPECT_EQ(search.tried.front().n, 3);
    EXPECT_EQ(search.stop, analysis::Search_stop::reached);
}

TEST(Sample_size_search, StopsOnPowerThatFallsOrIsNotANumber)
{
    struct Case {
        std::string name;
        std::function<double(int)> power;
        int last_n;
        analysis::Search_stop stop;
    };
    const std::vector<Case> cases = {
        {"reached at the first n", [](int) { return 0.9; }, 4, analysis::Search_stop::reached},
        {"power falls", [](int n) { return 1.0 / n; }, 5, analysis::Search_stop::gain_too_small},
        {"power flat", [](int) { return 0.05; }, 5, analysis::Search_stop::gain_too_small},
        {"not a number", [](int) { return std::numeric_limits<double>::quiet_NaN(); }, 4,
         analysis::Search_stop::gain_too_small},
        {"gain just enough", [](int n) { return 0.01 * n; }, 80, analysis::Search_stop::reached},
    };
    for (const auto& c : cases) {
        const auto search = analysis::Search_sample_size(c.power, 4, 0.8, 0.005);
        EXPECT_EQ(search.tried.back().n, c.last_n) << c.name;
        EXPECT_EQ(search.stop, c.stop) << c.name;
    }
}

TEST(Sample_size_search, RefusesATargetOrStepGainOutsideZeroToOne)
{
    const auto power = [](int) { return 0.5; };
    for (const double bad : {0.0, 1.0, -0.1, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(analysis::Search_sample_size(power, 2, bad, 0.005), analysis::EPower_argument_error) << bad;
        EXPECT_THROW(analysis::Search_sample_size(power, 2, 0.8, bad), analysis::EPower_argument_error) << bad;
    }
}

// ---------------------------------------------------------------- simulated power

// Within k Monte Carlo standard errors of the expected value.
testing::AssertionResult Within_standard_errors(const analysis::Simulated_power& simulated, double expected, double k)
{
    const double se = std::sqrt(expected * (1 - expected) / static_cast<double>(simulated.simulations));
    if (std::fabs(simulated.power - expected) <= k * se) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "power " << simulated.power << ", expected " << expected << " within " << k
                                       << " x " << se;
}

struct Simulated_case {
    std::string name;
    Power_question question;
    int n;
    double expected;
    long simulations;
};

class Simulated_power_reference : public testing::TestWithParam<Simulated_case> {};

TEST_P(Simulated_power_reference, WithinFourStandardErrors)
{
    const auto& c = GetParam();
    analysis::Simulation_options options;
    options.simulations = c.simulations;
    options.draws = 1000;
    const auto simulated = analysis::Simulate_power(c.question, c.n, options);
    EXPECT_EQ(simulated.simulations, c.simulations);
    EXPECT_NEAR(simulated.se, std::sqrt(simulated.power * (1 - simulated.power) / c.simulations), 1e-15);
    EXPECT_TRUE(Within_standard_errors(simulated, c.expected, 4));
}

Power_question Bayesian(Power_question q)
{
    q.test = q.test == Power_test::deficit ? Power_test::bayesian_deficit
                                           : Power_test::bayesian_standardized_difference;
    return q;
}

// Published simulation results of the revised standardized test (population
// means 0, SDs 1, r .5; the effect a difference of the expected z values,
// the patient at -2 or -3 on X and 0 on Y); the Bayesian deficit test
// against the exact power of the classical one, whose p values it shares;
// the classical tests at no effect, which must reject at about alpha; and a
// large effect on the side the alternative does not look at. (The Bayesian
// difference test under the standard prior rejects more often than alpha
// at no effect with few controls, some 8% at n 10, so it has no such row.)
INSTANTIATE_TEST_SUITE_P(
    Tests, Simulated_power_reference,
    testing::Values(
        Simulated_case{"rsdt_published_n8", Two_tasks(Power_test::revised_standardized_difference, -2, 0, 0.5), 8,
                       0.339930, 10000},
        Simulated_case{"rsdt_published_one_tailed_n16",
                       Two_tasks(Power_test::revised_standardized_difference, -3, 0, 0.5, Alternative::less), 16,
                       0.847983, 10000},
        Simulated_case{"btd_as_exact_deficit", Bayesian(Deficit(70, Alternative::less, 0.05, 100, 15)), 10,
                       analysis::Exact_power(Deficit(70, Alternative::less, 0.05, 100, 15), 10), 4000},
        Simulated_case{"btd_as_exact_deficit_two_tailed", Bayesian(Deficit(-3, Alternative::two_sided)), 6,
                       analysis::Exact_power(Deficit(-3, Alternative::two_sided), 6), 4000},
        Simulated_case{"rsdt_no_effect", Two_tasks(Power_test::revised_standardized_difference, 1, 1, 0.7), 12, 0.05,
                       10000},
        Simulated_case{"rsdt_no_effect_greater",
                       Two_tasks(Power_test::revised_standardized_difference, 0, 0, 0.2, Alternative::greater), 5,
                       0.05, 10000},
        Simulated_case{"rsdt_wrong_side", Two_tasks(Power_test::revised_standardized_difference, -3, 0, 0.5,
                                                    Alternative::greater),
                       16, 0.0, 2000},
        Simulated_case{"btd_no_effect_greater", Bayesian(Deficit(0, Alternative::greater)), 8, 0.05, 2000},
        Simulated_case{"bsdt_wrong_side", Bayesian(Two_tasks(Power_test::unstandardized_difference, -3, 0, 0.5,
                                                             Alternative::greater)),
                       16, 0.0, 500}),
    [](const auto& info) { return info.param.name; });

// With the same seed every simulation draws the same sample, so a test at
// the level 2 alpha two-tailed rejects exactly where one of the one-tailed
// tests at alpha does: on the patient's side, the half of its two-tailed p
// is its one-tailed p.
TEST(Simulated_power, TwoTailedPowerIsTheSumOfTheOneTailedPowers)
{
    analysis::Simulation_options options;
    options.simulations = 600;
    options.draws = 300;
    for (Power_question question : {Two_tasks(Power_test::revised_standardized_difference, -1, 0.5, 0.3),
                                     Bayesian(Two_tasks(Power_test::unstandardized_difference, -1, 0.5, 0.3)),
                                     Bayesian(Deficit(-1))}) {
        auto power = [&](Alternative alternative, double alpha) {
            question.alternative = alternative;
            question.alpha = alpha;
            return analysis::Simulate_power(question, 7, options).power;
        };
        const double less = power(Alternative::less, 0.1);
        const double greater = power(Alternative::greater, 0.1);
        EXPECT_GT(less, greater);
        EXPECT_DOUBLE_EQ(power(Alternative::two_sided, 0.2), less + greater);
    }
}

TEST(Simulated_power, SameSeedSameFiguresWhateverTheThreads)
{
    // 1234 simulations: twelve whole blocks and a short one.
    for (const auto& question : {Two_tasks(Power_test::revised_standardized_difference, -2, 0, 0.5),
                                 Bayesian(Deficit(-2)), With_covariate(75, 0.6, 35)}) {
        analysis::Simulation_options options;
        options.simulations = 1234;
        options.draws = 200;
        options.seed = 77;
        options.threads = 1;
        const double one_thread = analysis::Simulate_power(question, 9, options).power;
        for (const int threads : {2, 3, 16}) {
            options.threads = threads;
            EXPECT_EQ(analysis::Simulate_power(question, 9, options).power, one_thread) << threads << " threads";
        }
        options.seed = 78;
        EXPECT_NE(analysis::Simulate_power(question, 9, options).power, one_thread) << "another seed";
    }
}

TEST(Simulated_power, ReportsProgressUpToEverySimulation)
{
    std::vector<long> seen;
    analysis::Simulation_options options;
    options.simulations = 450;
    options.threads = 1;
    analysis::Simulate_power(Two_tasks(Power_test::revised_standardized_difference, -2, 0, 0.5), 5, options,
                             [&](long done) { seen.push_back(done); });
    EXPECT_EQ(seen, (std::vector<long>{100, 200, 300, 400, 450}));
}

TEST(Simulated_power, RefusesWhatItCannotSimulate)
{
    const auto rsdt = Two_tasks(Power_test::revised_standardized_difference, -2, 0, 0.5);
    struct Case {
        std::string name;
        Power_question question;
        int n;
        analysis::Simulation_options options;
    };
    auto options = [](long simulations, int draws, int threads) {
        analysis::Simulation_options o;
        o.simulations = simulations;
        o.draws = draws;
        o.threads = threads;
        return o;
    };
    const std::vector<Case> cases = {
        {"exact test", Deficit(-2), 10, {}},
        {"two controls", rsdt, 2, {}},
        {"no simulations", rsdt, 10, options(0, 1000, 0)},
        {"too many simulations", rsdt, 10, options(analysis::Max_simulations + 1, 1000, 0)},
        {"no draws", Bayesian(Deficit(-2)), 10, options(100, 0, 0)},
        {"negative threads", rsdt, 10, options(100, 1000, -1)},
        {"alpha above 1", [&] {
             auto q = rsdt;
             q.alpha = 1.5;
             return q;
         }(), 10, {}},
        {"two controls for a regression", With_covariate(75, 0.6, 35), 2, {}},
        {"covariate's r of 1", With_covariate(75, 1, 35), 10, {}},
        {"covariate's r not a number", With_covariate(75, std::numeric_limits<double>::quiet_NaN(), 35), 10, {}},
        {"covariate's sd 0", [] {
             auto q = With_covariate(75, 0.6, 35);
             q.covariate_sd = 0;
             return q;
         }(), 10, {}},
        {"patient's covariate infinite", With_covariate(75, 0.6, std::numeric_limits<double>::infinity()), 10, {}},
        {"patient's covariate beyond the largest", With_covariate(75, 0.6, 50 + 10 * 2 * analysis::Max_effect), 10,
         {}},
        // All controls alike: the SD of 1 is lost beside the mean's 1e20.
        {"controls beyond the digits", [] {
             auto q = With_covariate(1e20, 0.6, 50);
             q.mean_x = 1e20;
             q.sd_x = 1;
             return q;
         }(), 10, options(100, 10, 1)},
    };
    for (const auto& c : cases)
        EXPECT_THROW(analysis::Simulate_power(c.question, c.n, c.options), analysis::EPower_argument_error) << c.name;
}

// ---------------------------------------------------------------- with a covariate

TEST(Covariate_effect, IsTheDistanceFromThePredictionInResidualSds)
{
    // Covariate 35 is 1.5 SD below its mean: predicted 100 - 0.6 * 15 * 1.5
    // = 86.5, residual SD 15 * 0.8 = 12.
    EXPECT_DOUBLE_EQ(analysis::Predicted_from_covariate(With_covariate(75, 0.6, 35)), 86.5);
    EXPECT_DOUBLE_EQ(analysis::Standardized_effect(With_covariate(75, 0.6, 35)), (75 - 86.5) / 12);
    // Without correlation the covariate changes nothing: the deficit's effect.
    EXPECT_DOUBLE_EQ(analysis::Standardized_effect(With_covariate(70, 0, 35)), -2);
}

// The power of the exact covariate test, to whose p the Bayesian test's
// converges. Given the controls' covariate values, t = (y* - yhat) /
// (s sqrt(1 + theta)) is noncentral t on n - 2 degrees of freedom with delta
// = effect / sqrt(1 + theta), theta = 1/n + z0^2 / (n - 1), z0 the patient's
// covariate in the sample's mean and SD; so the power is the mean over
// covariate samples (the mean normal, the variance chi-square) of Boost's
// noncentral t. Its own Monte Carlo error is far below the simulation's, as
// only theta varies.
double Covariate_test_power(const Power_question& q, int n)
{
    std::mt19937_64 engine(2718);
    std::normal_distribution<double> normal;
    std::chi_squared_distribution<double> chi_square(n - 1);
    const double effect = analysis::Standardized_effect(q);
    const double covariate_z = (q.case_covariate - q.covariate_mean) / q.covariate_sd;
    constexpr int Samples = 4000;
    double sum = 0;
    for (int i = 0; i < Samples; ++i) {
        const double mean = normal(engine) / std::sqrt(n);
        const double sd = std::sqrt(chi_square(engine) / (n - 1));
        const double z0 = (covariate_z - mean) / sd;
        const double theta = 1.0 / n + z0 * z0 / (n - 1);
        sum += Boost_power_of_delta(effect / std::sqrt(1 + theta), n - 2, q.alternative, q.alpha);
    }
    return sum / Samples;
}

class Covariate_power : public testing::TestWithParam<Oracle_case> {};

TEST_P(Covariate_power, AgreesWithTheExactCovariateTest)
{
    const auto& c = GetParam();
    analysis::Simulation_options options;
    options.simulations = 4000;
    options.draws = 1000;
    EXPECT_TRUE(Within_standard_errors(analysis::Simulate_power(c.question, c.n, options),
                                       Covariate_test_power(c.question, c.n), 4));
}

// A patient expected at the prediction must be found at the rate alpha
// whatever the correlation and the covariate; a patient scattered with the
// task's whole SD instead of the residual's would be found too often.
INSTANTIATE_TEST_SUITE_P(
    Tests, Covariate_power,
    testing::Values(Oracle_case{"deficit_below_prediction", With_covariate(75, 0.6, 35), 12},
                    Oracle_case{"strong_covariate_few_controls", With_covariate(80, -0.8, 62), 5},
                    Oracle_case{"patient_far_out_on_the_covariate", With_covariate(90, 0.5, 80), 20},
                    Oracle_case{"two_sided", With_covariate(70, 0.3, 45, Alternative::two_sided), 8},
                    Oracle_case{"greater", With_covariate(125, 0.4, 50, Alternative::greater), 15},
                    Oracle_case{"no_effect", With_covariate(86.5, 0.6, 35), 10},
                    Oracle_case{"no_effect_strong_r_two_sided", With_covariate(113.5, 0.9, 60,
                                                                                   Alternative::two_sided),
                                   6}),
    [](const auto& info) { return info.param.name; });

TEST(Covariate_power, WithAnUncorrelatedCovariateIsTheBayesianDeficitTestsPower)
{
    // The regression on a covariate that predicts nothing costs one degree
    // of freedom and widens the prediction by the sample's chance
    // correlation; with 30 controls and the patient at the covariate's mean
    // both stay far inside the Monte Carlo error. (Far out on the covariate
    // the prediction's own error lowers the power: see the table above.)
    analysis::Simulation_options options;
    options.simulations = 4000;
    options.draws = 1000;
    const auto with = analysis::Simulate_power(With_covariate(75, 0, 50), 30, options);
    const auto without =
        analysis::Simulate_power(Bayesian(Deficit(75, Alternative::less, 0.05, 100, 15)), 30, options);
    EXPECT_LE(std::fabs(with.power - without.power), 4 * std::hypot(with.se, without.se))
        << with.power << " against " << without.power;
}

} // namespace

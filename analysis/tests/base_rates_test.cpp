// Base rates of abnormal scores: the matrix checks, the refusals, the exact
// cases (independent tests against Boost's binomial, k = 2 by hand), the
// rules' scales by hand, and the Monte Carlo figures against integration
// over a common factor and an independent simulation (reference/base_rates.R).

#include <gtest/gtest.h>

#include <boost/math/distributions/binomial.hpp>
#include <boost/math/distributions/normal.hpp>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base_rates.h"

namespace {

using analysis::Base_rate_fault;
using analysis::Base_rate_options;
using analysis::Base_rate_question;
using analysis::Base_rate_row;
using analysis::Base_rate_rule;
using analysis::Correlation_fault;
using analysis::Correlation_problem;
using analysis::Correlation_rows;
using analysis::Cut_kind;
using analysis::Deviation_tail;

// Used for cells that must fail the matrix check and for a cut that is not a number.
const double NaN = std::numeric_limits<double>::quiet_NaN();

// k independent tests: a k by k matrix of zeros with ones on the diagonal.
Correlation_rows Identity(int k)
{
    Correlation_rows r(static_cast<size_t>(k), std::vector<double>(static_cast<size_t>(k), 0.0));
    for (int i = 0; i < k; ++i) r[i][i] = 1;
    return r;
}

// Every pair of tests correlates at rho. For example, One_factor(3, 0.5) gives rows {1, .5, .5},
// {.5, 1, .5}, {.5, .5, 1}.
Correlation_rows One_factor(int k, double rho)
{
    Correlation_rows r(static_cast<size_t>(k), std::vector<double>(static_cast<size_t>(k), rho));
    for (int i = 0; i < k; ++i) r[i][i] = 1;
    return r;
}

const Correlation_rows R3 = {{1, .5, .3}, {.5, 1, .4}, {.3, .4, 1}};
const Correlation_rows R4 = {{1, .6, .4, .2}, {.6, 1, .5, .3}, {.4, .5, 1, .7}, {.2, .3, .7, 1}};

// By default a question uses the low rule with a 5 percent cut and two tails, so Question(R3) asks
// how many of three tests fall in the lowest 5%.
Base_rate_question Question(Correlation_rows r, Base_rate_rule rule = Base_rate_rule::low, double cut = 5,
                            Cut_kind kind = Cut_kind::percent, Deviation_tail tail = Deviation_tail::two)
{
    Base_rate_question q;
    q.correlations = std::move(r);
    q.rule = rule;
    q.cut = cut;
    q.cut_kind = kind;
    q.tail = tail;
    return q;
}

// Monte Carlo settings: the number of draws, the number of threads and the seed, with Default_seed
// unless one is given.
Base_rate_options Draws(long n, int threads = 2, std::uint64_t seed = analysis::Default_seed)
{
    Base_rate_options options;
    options.simulations = n;
    options.threads = threads;
    options.seed = seed;
    return options;
}

// ---- The matrix checks

struct Matrix_case {
    std::string name;
    Correlation_rows r;
    std::optional<Correlation_problem> expected;
};

// Each case expects the first fault together with the cell where it was found. A ragged second row
// is reported at (1, 1). Two rows of three are reported at (0, 3). A singular or indefinite matrix
// is reported at the diagonal where the factorization fails; for perfect correlation that is (1,
// 1), where the pivot is 1 - 1 = 0.
TEST(CorrelationMatrixCheck, NamesTheFirstFaultWithItsRowAndColumn)
{
    // Test 3 is the standardized sum of tests 1 and 2 (r12 = 0.5): singular.
    const double s = std::sqrt(1.5) / std::sqrt(2.0); // (1 + 0.5) / sqrt(2 + 2 * 0.5)
    // The case "symmetric within rounding" shows that a mismatch of 1e-13 between mirrored cells
    // is accepted, while .4 against .41 is not.
    const std::vector<Matrix_case> cases = {
        {"valid", R4, std::nullopt},
        {"one test", {{1}}, std::nullopt},
        {"empty", {}, Correlation_problem{Correlation_fault::empty, 0, 0}},
        {"ragged row", {{1, .2}, {.2}}, Correlation_problem{Correlation_fault::not_square, 1, 1}},
        {"rectangular", {{1, .2, .1}, {.2, 1, .1}}, Correlation_problem{Correlation_fault::not_square, 0, 3}},
        {"diagonal", {{1, .2}, {.2, 0.99}}, Correlation_problem{Correlation_fault::diagonal_not_one, 1, 1}},
        {"diagonal NaN", {{NaN}}, Correlation_problem{Correlation_fault::diagonal_not_one, 0, 0}},
        {"above one", {{1, 1.2}, {1.2, 1}}, Correlation_problem{Correlation_fault::out_of_range, 0, 1}},
        {"NaN off the diagonal", {{1, .2}, {NaN, 1}}, Correlation_problem{Correlation_fault::out_of_range, 1, 0}},
        {"not symmetric", {{1, .2, .3}, {.2, 1, .4}, {.3, .41, 1}},
         Correlation_problem{Correlation_fault::not_symmetric, 1, 2}},
        {"symmetric within rounding", {{1, .2}, {.2 + 1e-13, 1}}, std::nullopt},
        {"sum of two tests", {{1, .5, s}, {.5, 1, s}, {s, s, 1}},
         Correlation_problem{Correlation_fault::not_positive_definite, 2, 2}},
        {"perfect correlation", {{1, 1}, {1, 1}}, Correlation_problem{Correlation_fault::not_positive_definite, 1, 1}},
        {"indefinite", {{1, .9, -.9}, {.9, 1, .9}, {-.9, .9, 1}},
         Correlation_problem{Correlation_fault::not_positive_definite, 2, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(analysis::Check_correlation_matrix(c.r), c.expected) << c.name;
}

// ---- Refusals

TEST(BaseRates, RefusesWithATypedReason)
{
    struct Case {
        std::string name;
        Base_rate_question q;
        Base_rate_options options;
        Base_rate_fault fault;
    };
    Base_rate_options negative_threads;
    negative_threads.threads = -1;
    // 61 tests are refused while the binomial case below runs 60, so 60 is the largest battery
    // accepted. The deviation and pairwise rules refuse a single test, and a percent cut of 0 or
    // 100 is out of range.
    const std::vector<Case> cases = {
        {"bad matrix", Question({{1, 2}, {2, 1}}), {}, Base_rate_fault::matrix},
        {"61 tests", Question(Identity(61)), {}, Base_rate_fault::too_many_tests},
        {"deviation of one test", Question({{1}}, Base_rate_rule::deviation), {}, Base_rate_fault::rule_needs_two_tests},
        {"pairs of one test", Question({{1}}, Base_rate_rule::pairwise), {}, Base_rate_fault::rule_needs_two_tests},
        {"0 percent", Question(R3, Base_rate_rule::low, 0), {}, Base_rate_fault::cut_out_of_range},
        {"100 percent", Question(R3, Base_rate_rule::low, 100), {}, Base_rate_fault::cut_out_of_range},
        {"NaN percent", Question(R3, Base_rate_rule::low, NaN), {}, Base_rate_fault::cut_out_of_range},
        {"infinite z", Question(R3, Base_rate_rule::low, -INFINITY, Cut_kind::z), {}, Base_rate_fault::cut_out_of_range},
        {"no draws", Question(R3), Draws(0), Base_rate_fault::simulations_out_of_range},
        {"too many draws", Question(R3), Draws(analysis::Max_base_rate_simulations + 1),
         Base_rate_fault::simulations_out_of_range},
        {"negative threads", Question(R3), negative_threads, Base_rate_fault::negative_threads},
    };
    for (const auto& c : cases) {
        try {
            analysis::Base_rates(c.q, c.options);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const analysis::EBase_rate_error& e) {
            EXPECT_EQ(e.fault, c.fault) << c.name;
            // A matrix refusal, and only that kind, carries the Correlation_problem that describes
            // the bad cell.
            EXPECT_EQ(e.matrix.has_value(), c.fault == Base_rate_fault::matrix) << c.name;
        }
    }
}

TEST(BaseRates, MatrixRefusalCarriesTheCell)
{
    try {
        analysis::Base_rates(Question({{1, .2}, {.3, 1}}));
        FAIL() << "accepted";
    } catch (const analysis::EBase_rate_error& e) {
        // The mismatch between .2 and .3 is reported at row 0, column 1, the cell above the
        // diagonal.
        EXPECT_EQ(e.matrix, (Correlation_problem{Correlation_fault::not_symmetric, 0, 1}));
    }
}

// ---- Exact cases

TEST(BaseRates, IndependentTestsFollowTheBinomial)
{
    struct Case {
        int k;
        double cut;
        Cut_kind kind;
        double p_one;
    };
    // The two cuts at z -40 and 40 make the per-test probability exactly 0 or 1. The binomial then
    // gives 0 or 1 for every count.
    const std::vector<Case> cases = {
        {1, 5, Cut_kind::percent, 0.05},
        {5, 5, Cut_kind::percent, 0.05},
        {20, 16, Cut_kind::percent, 0.16},
        {60, 5, Cut_kind::percent, 0.05},
        {10, -1.5, Cut_kind::z, cdf(boost::math::normal(), -1.5)},
        {3, 2, Cut_kind::z, cdf(boost::math::normal(), 2.0)},
        // Cuts so far out that Phi is 0 or 1 in double precision.
        {4, -40, Cut_kind::z, 0},
        {4, 40, Cut_kind::z, 1},
    };
    for (const auto& c : cases) {
        const auto result = analysis::Base_rates(Question(Identity(c.k), Base_rate_rule::low, c.cut, c.kind));
        // Independent tests with the low rule are computed exactly, so no draws are made and every
        // standard error is 0.
        ASSERT_TRUE(result.exact);
        EXPECT_EQ(result.simulations, 0);
        ASSERT_EQ(result.rows.size(), static_cast<size_t>(c.k));
        const boost::math::binomial binomial(c.k, c.p_one);
        for (int j = 1; j <= c.k; ++j) {
            // P(at least j of k) is the binomial upper tail beyond j - 1. For k = 5 at 5%, j = 1
            // gives 1 - 0.95^5 ≈ 0.2262.
            const double expected = cdf(complement(binomial, j - 1));
            const auto& row = result.rows[j - 1];
            EXPECT_EQ(row.count_at_least, j);
            // The tolerance is relative. The extra 1e-300 keeps it above zero where the expected
            // probability is exactly 0.
            EXPECT_NEAR(row.p, expected, 1e-12 * expected + 1e-300) << "k " << c.k << " j " << j;
            EXPECT_EQ(row.se, 0);
        }
    }
}

TEST(BaseRates, TwoTestsAreExactForDeviationAndPairs)
{
    // With two tests the deviations are d and -d, d = (z1 - z2) / sqrt(2 - 2r)
    // standard normal, and the one pair is that same d.
    struct Case {
        std::string name;
        Base_rate_rule rule;
        double cut;
        Cut_kind kind;
        Deviation_tail tail;
        std::vector<double> p;
    };
    // P(|Z| > 2) ≈ 0.0455, which is the pairwise rate for a cut of z -2 applied to both tails.
    const double beyond_2 = 2 * cdf(boost::math::normal(), -2.0);
    // Expectations for the low tail: at a 10% cut only one of d and -d can lie beyond, giving 0.2
    // for one and 0 for both. At 70% the cut is positive (≈ 0.524), so at least one deviation is
    // always below it, and both are below it when |d| < 0.524.
    const std::vector<Case> cases = {
        {"pairwise 5%", Base_rate_rule::pairwise, 5, Cut_kind::percent, Deviation_tail::two, {0.05}},
        {"pairwise z 2", Base_rate_rule::pairwise, -2, Cut_kind::z, Deviation_tail::two, {beyond_2}},
        {"deviation two tails 5%", Base_rate_rule::deviation, 5, Cut_kind::percent, Deviation_tail::two, {0.05, 0.05}},
        {"deviation low tail 10%", Base_rate_rule::deviation, 10, Cut_kind::percent, Deviation_tail::low, {0.2, 0}},
        // A cut above the mean: one deviation is always below it, both when |d| is small.
        {"deviation low tail 70%", Base_rate_rule::deviation, 70, Cut_kind::percent, Deviation_tail::low,
         {1, 1 - 2 * 0.3}},
    };
    // d is standardized by sqrt(2 - 2r), so every expected figure stays the same at any r. Running
    // three values of r checks that the scaling is applied.
    for (const double r : {-0.3, 0.0, 0.8}) {
        for (const auto& c : cases) {
            const auto result = analysis::Base_rates(Question({{1, r}, {r, 1}}, c.rule, c.cut, c.kind, c.tail));
            ASSERT_TRUE(result.exact) << c.name;
            ASSERT_EQ(result.rows.size(), c.p.size()) << c.name;
            for (size_t j = 0; j < c.p.size(); ++j) EXPECT_NEAR(result.rows[j].p, c.p[j], 1e-12) << c.name << " r " << r;
        }
    }
}

TEST(BaseRates, RuleScalesByHand)
{
    // Pairs: sqrt(2 - 2 r) for r12 = .5, r13 = .3, r23 = .4.
    const auto pairs = analysis::Rule_scales(R3, Base_rate_rule::pairwise);
    // For pairs the scale is sqrt(2 - 2r): r12 = .5 gives sqrt(1) = 1, and r13 = .3 gives
    // sqrt(1.4).
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_NEAR(pairs[0], 1.0, 1e-15);
    EXPECT_NEAR(pairs[1], std::sqrt(1.4), 1e-15);
    EXPECT_NEAR(pairs[2], std::sqrt(1.2), 1e-15);
    // Deviations: row means .6, .6333, .5667, grand mean .6; sd_i^2 = 1 - 2 rowmean_i + .6.
    const auto deviations = analysis::Rule_scales(R3, Base_rate_rule::deviation);
    ASSERT_EQ(deviations.size(), 3u);
    // For test 1 the row mean is (1 + .5 + .3) / 3 = .6, so sd^2 = 1 - 1.2 + .6 = .4.
    EXPECT_NEAR(deviations[0], std::sqrt(0.4), 1e-15);
    EXPECT_NEAR(deviations[1], std::sqrt(1.0 / 3), 1e-15);
    EXPECT_NEAR(deviations[2], std::sqrt(1.4 / 3), 1e-15);
    // The low rule uses the tests' own unit scale, so it returns no scales.
    EXPECT_TRUE(analysis::Rule_scales(R3, Base_rate_rule::low).empty());
}

TEST(BaseRates, CutOnTheRulesScale)
{
    struct Case {
        Base_rate_rule rule;
        double cut;
        Cut_kind kind;
        Deviation_tail tail;
        double cut_z;
    };
    const boost::math::normal normal;
    // The expected cut_z values show the conventions. Two-tailed deviations split the percent, so
    // 5% becomes the 0.975 quantile. Deviation and pairwise cuts are positive magnitudes, so z
    // -1.5 becomes 1.5, and a 10% pairwise cut maps to the 0.95 quantile.
    const std::vector<Case> cases = {
        {Base_rate_rule::low, 5, Cut_kind::percent, Deviation_tail::two, quantile(normal, 0.05)},
        {Base_rate_rule::low, -1.5, Cut_kind::z, Deviation_tail::two, -1.5},
        {Base_rate_rule::deviation, 5, Cut_kind::percent, Deviation_tail::two, quantile(normal, 0.975)},
        {Base_rate_rule::deviation, 5, Cut_kind::percent, Deviation_tail::low, quantile(normal, 0.95)},
        {Base_rate_rule::deviation, -1.5, Cut_kind::z, Deviation_tail::low, 1.5},
        {Base_rate_rule::pairwise, 10, Cut_kind::percent, Deviation_tail::low, quantile(normal, 0.95)},
    };
    // cut_z depends only on the question, so a single draw is enough to read it.
    for (const auto& c : cases)
        EXPECT_NEAR(analysis::Base_rates(Question(R3, c.rule, c.cut, c.kind, c.tail), Draws(1)).cut_z, c.cut_z, 1e-12);
}

// ---- Monte Carlo

struct Reference_case {
    std::string name;
    Base_rate_question q;
    // {j, p, se}; se 0 where the reference is exact.
    std::vector<Base_rate_row> reference;
};

// Figures from reference/base_rates.R.
std::vector<Reference_case> Reference_cases()
{
    // Rows with se 0 are exact reference values, such as the one-factor cases. Rows with a
    // positive se are simulation figures that carry their own error.
    return {
        {"one factor, k = 10, rho = 0.5, low, 5%", Question(One_factor(10, 0.5)),
         {{1, 0.2466213619, 0}, {2, 0.1148215965, 0}, {3, 0.06187636027, 0}, {4, 0.03504773523, 0}, {5, 0.02002224718, 0}, {6, 0.01121232682, 0}, {7, 0.005975996465, 0}, {8, 0.002905995039, 0}, {9, 0.00118922047, 0}, {10, 0.0003271601283, 0}}},
        {"one factor, k = 6, rho = 0.3, low, z -1.5", Question(One_factor(6, 0.3), Base_rate_rule::low, -1.5, Cut_kind::z),
         {{1, 0.2784908313, 0}, {2, 0.08632772147, 0}, {3, 0.02662139822, 0}, {4, 0.007471522035, 0}, {5, 0.001695041984, 0}, {6, 0.0002366925805, 0}}},
        {"R4, low, z -1", Question(R4, Base_rate_rule::low, -1, Cut_kind::z),
         {{1, 0.3780995, 0.0003429}, {2, 0.1749725, 0.0002687}, {3, 0.063687, 0.0001727}, {4, 0.0177565, 9.338e-05}}},
        {"R3, deviation, two tails, 5%", Question(R3, Base_rate_rule::deviation),
         {{1, 0.1213865, 0.0002309}, {2, 0.0284995, 0.0001177}, {3, 7.1e-05, 5.958e-06}}},
        {"R4, deviation, low tail, 10%", Question(R4, Base_rate_rule::deviation, 10, Cut_kind::percent, Deviation_tail::low),
         {{1, 0.366818, 0.0003408}, {2, 0.0329575, 0.0001262}, {3, 1e-06, 7.071e-07}, {4, 0, 0}}},
        {"identity k = 5, deviation, two tails, 5%", Question(Identity(5), Base_rate_rule::deviation),
         {{1, 0.210287, 0.0002882}, {2, 0.0377955, 0.0001348}, {3, 0.0016555, 2.875e-05}, {4, 0.000137, 8.276e-06}, {5, 0, 0}}},
        {"R4, pairwise, 5%", Question(R4, Base_rate_rule::pairwise),
         {{1, 0.192223, 0.0002786}, {2, 0.0753085, 0.0001866}, {3, 0.0262585, 0.0001131}, {4, 0.0058805, 5.406e-05}, {5, 0.00024, 1.095e-05}, {6, 2e-06, 1e-06}}},
        {"one factor k = 8, rho = 0.6, pairwise, 10%", Question(One_factor(8, 0.6), Base_rate_rule::pairwise, 10),
         {{1, 0.722773, 0.0003165}, {2, 0.5938105, 0.0003473}, {3, 0.458337, 0.0003523}, {4, 0.3489435, 0.000337}, {5, 0.2495635, 0.000306}, {6, 0.1752875, 0.0002689}, {7, 0.1127035, 0.0002236}, {8, 0.0636355, 0.0001726}, {9, 0.0368765, 0.0001333}, {10, 0.0202235, 9.954e-05}, {11, 0.0100175, 7.042e-05}, {12, 0.0045295, 4.748e-05}, {13, 0.001645, 2.866e-05}, {14, 0.000588, 1.714e-05}, {15, 0.000204, 1.01e-05}, {16, 4.4e-05, 4.69e-06}, {17, 7e-06, 1.871e-06}, {18, 3e-06, 1.225e-06}, {19, 5e-07, 5e-07}, {20, 0, 0}, {21, 0, 0}, {22, 0, 0}, {23, 0, 0}, {24, 0, 0}, {25, 0, 0}, {26, 0, 0}, {27, 0, 0}, {28, 0, 0}}},
        {"one factor, k = 60, rho = 0.4, low, 5%", Question(One_factor(60, 0.4)),
         {{1, 0.5790165616, 0}, {2, 0.4140568992, 0}, {3, 0.3181984545, 0}, {4, 0.2538806836, 0}, {5, 0.2073604349, 0}, {6, 0.1721132341, 0}, {7, 0.1445476529, 0}, {8, 0.1224874568, 0}, {9, 0.1045217147, 0}, {10, 0.08968852266, 0}, {11, 0.07730611407, 0}, {12, 0.06687607766, 0}, {13, 0.05802472494, 0}, {14, 0.0504659349, 0}, {15, 0.04397671667, 0}, {16, 0.03838062632, 0}, {17, 0.03353620938, 0}, {18, 0.02932875837, 0}, {19, 0.02566431529, 0}, {20, 0.02246522977, 0}, {21, 0.01966681746, 0}, {22, 0.01721481072, 0}, {23, 0.0150633891, 0}, {24, 0.01317364039, 0}, {25, 0.0115123457, 0}, {26, 0.01005101123, 0}, {27, 0.008765089992, 0}, {28, 0.007633351288, 0}, {29, 0.006637366101, 0}, {30, 0.005761084308, 0}, {31, 0.004990485127, 0}, {32, 0.004313286434, 0}, {33, 0.00371870173, 0}, {34, 0.003197235922, 0}, {35, 0.002740512896, 0}, {36, 0.0023411293, 0}, {37, 0.001992530022, 0}, {38, 0.001688901748, 0}, {39, 0.001425081618, 0}, {40, 0.001196478581, 0}, {41, 0.0009990054562, 0}, {42, 0.0008290200609, 0}, {43, 0.0006832740436, 0}, {44, 0.0005588682939, 0}, {45, 0.0004532139786, 0}, {46, 0.0003639984091, 0}, {47, 0.0002891550716, 0}, {48, 0.0002268372503, 0}, {49, 0.0001753947651, 0}, {50, 0.0001333534118, 0}, {51, 9.939675478e-05, 0}, {52, 7.234997206e-05, 0}, {53, 5.116549134e-05, 0}, {54, 3.491019256e-05, 0}, {55, 2.275397715e-05, 0}, {56, 1.395952511e-05, 0}, {57, 7.873069714e-06, 0}, {58, 3.916011726e-06, 0}, {59, 1.577145902e-06, 0}, {60, 4.051043311e-07, 0}}},
    };
}

TEST(BaseRates, AgreesWithTheIndependentReference)
{
    // At 400,000 draws a rate of 0.05 has a standard error of sqrt(0.05 * 0.95 / 400000) ≈ 3.4e-4.
    const long n = 400'000;
    for (const auto& c : Reference_cases()) {
        const auto result = analysis::Base_rates(c.q, Draws(n));
        ASSERT_FALSE(result.exact) << c.name;
        ASSERT_EQ(result.rows.size(), c.reference.size()) << c.name;
        for (size_t j = 0; j < c.reference.size(); ++j) {
            const auto& ours = result.rows[j];
            const auto& theirs = c.reference[j];
            EXPECT_EQ(ours.count_at_least, theirs.count_at_least);
            // The reported se must be exactly the binomial standard error of the reported p.
            EXPECT_NEAR(ours.se, std::sqrt(ours.p * (1 - ours.p) / n), 1e-15);
            // Our error taken at the reference's p, so that a rare count
            // none of our draws reached is still judged by its true spread.
            const double se = std::hypot(std::sqrt(theirs.p * (1 - theirs.p) / n), theirs.se);
            // The allowance is four combined standard errors. The 1e-12 term lets rows where both
            // sides are 0 pass, since their se is 0.
            EXPECT_LE(std::fabs(ours.p - theirs.p), 4 * se + 1e-12)
                << c.name << " j " << theirs.count_at_least << " ours " << ours.p << " reference " << theirs.p;
        }
    }
}

TEST(BaseRates, LargestBatteryCountsEveryPair)
{
    const auto result = analysis::Base_rates(Question(One_factor(60, 0.3), Base_rate_rule::pairwise), Draws(20'000));
    // 60 tests give 60 * 59 / 2 = 1770 pairs, and there is one row for each count from 1 to 1770.
    ASSERT_EQ(result.rows.size(), 60u * 59 / 2);
    EXPECT_EQ(result.rows.back().count_at_least, 1770);
    // 1770 comparisons at 5% each: almost every person has some.
    EXPECT_GT(result.rows.front().p, 0.99);
    // "At least j" includes "at least j + 1", so the rates can only fall or stay equal as j grows.
    for (size_t j = 1; j < result.rows.size(); ++j) EXPECT_LE(result.rows[j].p, result.rows[j - 1].p);
}

TEST(BaseRates, SameSeedSameFiguresWhateverTheThreads)
{
    // 25,001 draws: a short last block.
    const auto q = Question(R4, Base_rate_rule::deviation);
    const auto one = analysis::Base_rates(q, Draws(25'001, 1));
    EXPECT_EQ(one.simulations, 25'001);
    // The same seed must give identical rows whether 1, 2, 3 or 7 threads share the draws.
    for (const int threads : {2, 3, 7})
        EXPECT_EQ(analysis::Base_rates(q, Draws(25'001, threads)).rows, one.rows) << threads << " threads";
    // A different seed (7) must change the figures.
    EXPECT_NE(analysis::Base_rates(q, Draws(25'001, 1, 7)).rows, one.rows);
}

TEST(BaseRates, ReportsProgressAndStopsWhenCancelled)
{
    std::atomic<bool> cancel{false};
    std::vector<long> reported;
    Base_rate_options options = Draws(50'000, 1);
    options.progress = [&](long done) { reported.push_back(done); };
    options.cancel = &cancel;
    analysis::Base_rates(Question(R4), options);
    // Progress is reported in rising order and ends at the full number of draws.
    ASSERT_FALSE(reported.empty());
    EXPECT_EQ(reported.back(), 50'000);
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));

    // The callback raises the cancel flag on the first report, so a run of a million draws must
    // stop with EBase_rates_cancelled.
    options.progress = [&](long) { cancel = true; };
    options.simulations = 1'000'000;
    EXPECT_THROW(analysis::Base_rates(Question(R4), options), analysis::EBase_rates_cancelled);
}

TEST(BaseRates, ObservedCountRow)
{
    const auto result = analysis::Base_rates(Question(Identity(4)));
    // A count of 0 is always met, giving p 1 and se 0. A count within 1..k returns rows[j - 1].
    EXPECT_EQ(analysis::At_least(result, 0), (Base_rate_row{0, 1, 0}));
    EXPECT_EQ(analysis::At_least(result, 2), result.rows[1]);
    // A count above the number of tests (4) can never be reached, so the row has p 0.
    EXPECT_EQ(analysis::At_least(result, 5), (Base_rate_row{5, 0, 0}));
}

} // namespace

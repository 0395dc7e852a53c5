// The exact covariate-adjusted deficit test: the published example's figures;
// the summary route against least squares on the same raw scores (one and two
// covariates); without covariates, the deficit test's own figures to the last
// bit; and the checks of the control sample and its correlation matrix.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis.h"
#include "covariate_deficit_test.h"
#include "table_figures.h"
#include "covariate_model.h"
#include "extras.h"
#include "recorder.h"
#include "single_case_tests.h"

namespace {

using analysis::Control_summary;
using analysis::Matrix;
using analysis::Vector;

// Fills a p-by-p matrix from values read row by row, so values needs at least p*p entries; for p =
// 2, {1, -0.58, -0.58, 1} puts -0.58 at (0, 1) and at (1, 0).
Matrix Correlations(int p, const std::vector<double>& values)
{
    Matrix m(p, p);
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) m(i, j) = values[static_cast<size_t>(i * p + j)];
    return m;
}

// Memory against age in 160 controls, a patient aged 26 scoring 41 (the
// figures as published with the method).
Control_summary Published_norms()
{
    // Index 0 is the memory task and index 1 is age, so the fits below use task 0 with covariate
    // {1}.
    Control_summary s;
    s.n = 160;
    s.means = {41.3, 63.8};
    s.sds = {13.2, 8.42};
    s.correlations = Correlations(2, {1, -0.58, -0.58, 1});
    return s;
}

TEST(Covariate_deficit_test, GivesThePublishedExamplesFigures)
{
    // Task column 0 is regressed on column 1 (age); the patient then scores 41 on the task at age
    // 26.
    const auto model = analysis::Fit_covariate_model(Published_norms(), 0, {1});
    const auto d = analysis::Covariate_deficit_test(model, 41, {26});
    EXPECT_NEAR(d.predicted, 75.67017, 5e-6);
    EXPECT_NEAR(d.s, 10.78691, 5e-6);
    EXPECT_NEAR(d.theta, 0.1330042, 5e-8);
    EXPECT_NEAR(d.t, -3.019556, 5e-7);
    EXPECT_EQ(d.df, 158);
    EXPECT_NEAR(d.p, 0.001476354, 5e-10);
    EXPECT_NEAR(d.z.value, -3.214096, 5e-7);
    // The search ends within 1e-6 of delta; the limits are delta sqrt(theta).
    EXPECT_NEAR(d.z.lower, -4.007657, 1e-6);
    EXPECT_NEAR(d.z.upper, -2.412276, 1e-6);
    // The percentage is 100 times p: 0.001476354 * 100 = 0.1476354.
    EXPECT_NEAR(d.pct.value, 0.1476354, 5e-8);
    EXPECT_NEAR(d.pct.lower, 0.003066, 5e-7);
    EXPECT_NEAR(d.pct.upper, 0.792664, 1e-6);
    // The patient is 4.4 SD younger than the controls' mean.
    EXPECT_TRUE(d.extrapolated);
}

// ---- Least squares on raw scores

// Twelve controls: task, age, years of education.
const std::vector<Vector> Raw_controls = {
    {41, 62, 12}, {35, 71, 10}, {52, 55, 16}, {47, 60, 13}, {30, 78, 9},  {44, 66, 12},
    {39, 69, 11}, {55, 51, 17}, {33, 74, 8},  {49, 58, 15}, {42, 64, 14}, {37, 70, 10},
};

// Solves a x = b by Gaussian elimination with partial pivoting: a route
// independent of the Cholesky factor the model uses.
Vector Solved(std::vector<Vector> a, Vector b)
{
    // Both a and b are taken by value, so the elimination works on copies and the caller's X'X can
    // be passed to a second solve afterwards.
    const size_t n = b.size();
    for (size_t col = 0; col < n; ++col) {
        // Takes the row with the largest absolute value in this column, from the diagonal down, as
        // the pivot; swapping the rows of a and b together keeps the system the same.
        size_t pivot = col;
        for (size_t r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        for (size_t r = col + 1; r < n; ++r) {
            // The factor that zeroes a[r][col] when the pivot row is subtracted; columns left of
            // col are already zero there, so the inner loop starts at col.
            const double f = a[r][col] / a[col][col];
            for (size_t c = col; c < n; ++c) a[r][c] -= f * a[col][c];
            b[r] -= f * b[col];
        }
    }
    Vector x(n);
    // Back substitution from the last row up; i-- > 0 runs i from n - 1 down to 0 without the
    // unsigned index wrapping, and each x[c] with c > i is already solved.
    for (size_t i = n; i-- > 0;) {
        double sum = b[i];
        for (size_t c = i + 1; c < n; ++c) sum -= a[i][c] * x[c];
        x[i] = sum / a[i][i];
    }
    return x;
}

// The three figures the model gives as Predicted, s and Theta, computed here from the raw rows
// instead.
struct Least_squares {
    double predicted, s, theta;
};

// Regression of column 0 on the given columns by the normal equations of the
// design (1, covariates): predicted x*'b, s^2 = RSS/(n - k - 1), theta =
// x*'(X'X)^-1 x*.
Least_squares Fit_by_least_squares(const std::vector<int>& covariates, const Vector& patient)
{
    // One coefficient for each covariate plus one for the intercept column of ones.
    const size_t m = covariates.size() + 1;
    std::vector<Vector> xtx(m, Vector(m, 0.0));
    Vector xty(m, 0.0);
    // A design row is (1, then the row's covariate columns in the order given), so covariates {2,
    // 1} give (1, education, age).
    const auto design = [&](const Vector& row) {
        Vector x = {1};
        for (const int c : covariates) x.push_back(row[c]);
        return x;
    };
    // Accumulates X'X and X'y over all twelve control rows, with column 0 (the task) as y.
    for (const auto& row : Raw_controls) {
        const Vector x = design(row);
        for (size_t i = 0; i < m; ++i) {
            xty[i] += x[i] * row[0];
            for (size_t j = 0; j < m; ++j) xtx[i][j] += x[i] * x[j];
        }
    }
    const Vector b = Solved(xtx, xty);
    // Residual sum of squares of the task scores about the fitted values.
    double rss = 0;
    for (const auto& row : Raw_controls) {
        const double e = row[0] - analysis::Dot(design(row), b);
        rss += e * e;
    }
    // The patient's design row, (1, patient...), so the patient's values must follow the order of
    // covariates.
    Vector x_star = {1};
    x_star.insert(x_star.end(), patient.begin(), patient.end());
    // s^2 = RSS / (n - m) is the RSS / (n - k - 1) above: with one covariate, 12 - 2 = 10 degrees
    // of freedom. Theta solves X'X y = x* and dots y with x*.
    const double n = static_cast<double>(Raw_controls.size());
    return {analysis::Dot(x_star, b), std::sqrt(rss / (n - static_cast<double>(m))),
            analysis::Dot(x_star, Solved(xtx, x_star))};
}

// patient holds the covariate values in the same order as covariates.
struct Raw_case {
    const char* name;
    std::vector<int> covariates;
    Vector patient;
};

class Summary_route : public testing::TestWithParam<Raw_case> {};

TEST_P(Summary_route, EqualsLeastSquaresOnTheRawScores)
{
    const Raw_case& c = GetParam();
    // The summary is built from the same raw rows that the least squares fit reads, and it must
    // pass Check_summary before the model is fitted from it.
    const Control_summary summary = analysis::Summary_of_rows(Raw_controls);
    analysis::Check_summary(summary);
    const auto model = analysis::Fit_covariate_model(summary, 0, c.covariates);
    const Least_squares expected = Fit_by_least_squares(c.covariates, c.patient);
    // The tolerances are relative, 1e-10 of each expected figure, so the check fits any scale of
    // score.
    EXPECT_NEAR(model.Predicted(c.patient), expected.predicted, 1e-10 * std::fabs(expected.predicted));
    EXPECT_NEAR(model.s, expected.s, 1e-10 * expected.s);
    EXPECT_NEAR(model.Theta(c.patient), expected.theta, 1e-10 * expected.theta);
    // Twelve controls: df is 10 with one covariate and 9 with two.
    EXPECT_EQ(model.df, static_cast<int>(Raw_controls.size() - c.covariates.size() - 1));
}

// The two-covariate cases also list the covariates in opposite orders, and each patient's values
// follow its own order.
INSTANTIATE_TEST_SUITE_P(Covariates, Summary_route,
                         testing::Values(Raw_case{"age", {1}, {80}}, Raw_case{"education", {2}, {11}},
                                         Raw_case{"age_and_education", {1, 2}, {75, 9}},
                                         Raw_case{"education_and_age", {2, 1}, {16, 50}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The controls' ages run from 51 to 78; both ends count as inside, while 50.5 and 79 are outside.
TEST(Covariate_model, RawScoresKnowTheirRangeForExtrapolation)
{
    const auto model = analysis::Fit_covariate_model(analysis::Summary_of_rows(Raw_controls), 0, {1});
    EXPECT_FALSE(model.Extrapolated({51}));
    EXPECT_FALSE(model.Extrapolated({78}));
    EXPECT_TRUE(model.Extrapolated({50.5}));
    EXPECT_TRUE(model.Extrapolated({79}));
}

// ---- Without covariates: the deficit test

struct Plain_case {
    const char* name;
    double mean, sd;
    int n;
    double score;
};

class Without_covariates : public testing::TestWithParam<Plain_case> {};

// The dissociation table's figures of the deficit test, which are exact where
// the report keeps its fixed approximations.
TEST_P(Without_covariates, IsTheDeficitTestToTheLastBit)
{
    const Plain_case& c = GetParam();
    platform::Recorder recorder;
    // The first braced group holds the control sample's figures, filled from the case, and the
    // second holds the patient's scores.
    analysis::Inputs in{{c.mean, c.sd, 0, 1, 0.5, static_cast<double>(c.n), c.n}, {c.score, 0}};
    const auto result = analysis::Compute_results(in, analysis::Difference_test::revised_standardized);
    const auto extras = analysis::Compute_extras(result, {1, analysis::Default_seed, analysis::Prior::standard});
    const auto table = analysis::Exact_figures(result);

    // One variable with a 1-by-1 identity correlation matrix and no covariates, so the model's
    // prediction is the mean and its s is the sd.
    Control_summary summary;
    summary.n = c.n;
    summary.means = {c.mean};
    summary.sds = {c.sd};
    summary.correlations = Matrix::Identity(1);
    const auto model = analysis::Fit_covariate_model(summary, 0, {});
    // The side follows the score: 60 < 100 gives less, and 112.5 > 100 gives greater.
    const auto side = c.score < c.mean ? analysis::Alternative::less : analysis::Alternative::greater;
    const auto d = analysis::Covariate_deficit_test(model, c.score, {}, {side, 0.95});

    const analysis::Deficit_result& expected = result.deficit_x;
    // Exact equality: the covariate route must give the same bits as the deficit test, not just
    // close figures.
    EXPECT_EQ(d.t, expected.t);
    EXPECT_EQ(d.df, expected.df);
    // p, the percentage and the limits are compared with the dissociation table's exact figures,
    // not with the report's approximations.
    EXPECT_EQ(d.p, table.x.p);
    EXPECT_EQ(d.predicted, c.mean);
    EXPECT_EQ(d.s, c.sd);
    EXPECT_EQ(d.pct, (analysis::Interval_estimate{table.x.estimate, table.x.limits.lower, table.x.limits.upper}));
    EXPECT_EQ(d.z, (analysis::Interval_estimate{extras.zcc_x.value, table.x.zcc.lower, table.x.zcc.upper}));
    EXPECT_FALSE(d.extrapolated);
}

// The last case puts the score 2000 standard deviations below the mean.
INSTANTIATE_TEST_SUITE_P(Samples, Without_covariates,
                         testing::Values(Plain_case{"worked_example", 100, 15, 20, 60},
                                         Plain_case{"above_the_mean", 100, 15, 20, 112.5},
                                         Plain_case{"smallest_sample", 50, 10, 3, 32},
                                         Plain_case{"large_sample", 10, 3, 1000, 3},
                                         // Limits the analysis does not search for its percentages.
                                         Plain_case{"beyond_the_searched_tail", 0, 1, 20, -2000}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The alternatives and the level

TEST(Covariate_deficit_test, AlternativesShareOneTail)
{
    // The same patient (70 at age 60) is tested under each alternative at the same level.
    const auto model = analysis::Fit_covariate_model(Published_norms(), 0, {1});
    const auto less = analysis::Covariate_deficit_test(model, 70, {60}, {analysis::Alternative::less, 0.95});
    const auto greater = analysis::Covariate_deficit_test(model, 70, {60}, {analysis::Alternative::greater, 0.95});
    const auto both = analysis::Covariate_deficit_test(model, 70, {60}, {analysis::Alternative::two_sided, 0.95});
    // t > 0 makes greater the smaller tail, so the two-sided p is twice greater.p.
    ASSERT_GT(less.t, 0);
    EXPECT_NEAR(less.p + greater.p, 1, 1e-15);
    EXPECT_DOUBLE_EQ(both.p, 2 * greater.p);
    // Under less, the point estimate of the percentage is 100 times the one-tailed p.
    EXPECT_NEAR(less.pct.value, 100 * less.p, 1e-12);
}

// Limits at 0.99 and at 0.8 must nest: each narrow limit lies strictly inside the wide one, and
// the point estimate lies strictly between the narrow limits.
TEST(Covariate_deficit_test, ANarrowerLevelGivesANarrowerIntervalInsideTheWider)
{
    const auto model = analysis::Fit_covariate_model(Published_norms(), 0, {1});
    const auto wide = analysis::Covariate_deficit_test(model, 41, {26}, {analysis::Alternative::less, 0.99});
    const auto narrow = analysis::Covariate_deficit_test(model, 41, {26}, {analysis::Alternative::less, 0.8});
    EXPECT_LT(wide.z.lower, narrow.z.lower);
    EXPECT_LT(narrow.z.lower, narrow.z.value);
    EXPECT_LT(narrow.z.value, narrow.z.upper);
    EXPECT_LT(narrow.z.upper, wide.z.upper);
    EXPECT_LT(wide.pct.lower, narrow.pct.lower);
    EXPECT_LT(narrow.pct.upper, wide.pct.upper);
}

// ---- Checks

struct Matrix_case {
    const char* name;
    int p;
    std::vector<double> values;
    std::string problem; // a part of the message; empty: a correlation matrix
};

class Correlation_matrix : public testing::TestWithParam<Matrix_case> {};

TEST_P(Correlation_matrix, NamesItsProblem)
{
    const Matrix_case& c = GetParam();
    // An empty message means the matrix was accepted; otherwise the expected fragment must appear
    // somewhere in the message.
    const std::string problem = analysis::Correlation_matrix_problem(Correlations(c.p, c.values));
    if (c.problem.empty())
        EXPECT_EQ(problem, "");
    else
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
}

// Rows and columns are numbered from 1 in the messages: element (0, 1) is row 1, column 2. In the
// 3-by-3 case every entry lies inside (-1, 1), but the determinant is 0.19 - 2 * 0.9 * 1.71 =
// -2.888.
INSTANTIATE_TEST_SUITE_P(
    Matrices, Correlation_matrix,
    testing::Values(Matrix_case{"good", 2, {1, -0.58, -0.58, 1}, ""},
                    Matrix_case{"asymmetric", 2, {1, 0.5, 0.4, 1}, "not symmetric at row 1, column 2"},
                    Matrix_case{"diagonal_not_one", 2, {1, 0.5, 0.5, 0.9}, "diagonal value other than 1 at row 2"},
                    Matrix_case{"correlation_of_one", 2, {1, 1, 1, 1}, "outside (-1, 1)"},
                    Matrix_case{"not_positive_definite", 3, {1, 0.9, -0.9, 0.9, 1, 0.9, -0.9, 0.9, 1},
                                "not positive definite"},
                    Matrix_case{"not_finite", 2, {1, NAN, NAN, 1}, "not finite"}),
    [](const auto& info) { return std::string(info.param.name); });

// With one covariate, df = n - 2: n = 2 would leave 0 degrees of freedom and is refused, while n =
// 3 leaves 1.
TEST(Covariate_model, NeedsTwoControlsMoreThanCovariates)
{
    Control_summary s = Published_norms();
    s.n = 2;
    EXPECT_THROW(analysis::Fit_covariate_model(s, 0, {1}), analysis::ECovariate_model_error);
    s.n = 3;
    EXPECT_EQ(analysis::Fit_covariate_model(s, 0, {1}).df, 1);
}

// The second column is 5 in every row, so its sd is 0.
TEST(Covariate_model, ASampleWithoutSpreadIsRefused)
{
    std::vector<Vector> rows = {{1, 5}, {2, 5}, {3, 5}};
    EXPECT_THROW(analysis::Check_summary(analysis::Summary_of_rows(rows)), analysis::ECovariate_model_error);
}

} // namespace

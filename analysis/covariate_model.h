#pragma once
// The control sample of the covariate methods and the regression of a task
// on covariates fitted to it.
//
// A control sample is given by its summary figures over several variables
// (tasks and covariates): the size n, each variable's mean and standard
// deviation (n - 1), and their correlation matrix; from raw scores also each
// variable's smallest and largest value. The regression comes from those
// figures alone: with Rxx the covariates' correlation matrix and rxy their
// correlations with the task,
//   beta = Rxx^-1 rxy, b = beta sy / sx, a = ybar - sum b xbar, R2 = beta' rxy,
//   s = sy sqrt((1 - R2)(n - 1)/(n - k - 1)) on df = n - k - 1,
// which is least squares on the raw scores, since the summary figures hold
// every cross product least squares uses. For a patient with covariates x0,
//   z_i = (x0_i - xbar_i)/sx_i, theta = 1/n + z' Rxx^-1 z/(n - 1)
// is the squared standard error of the predicted score in units of s.
//
// Weak where Rxx is near singular (covariates that almost predict each
// other): beta then carries the matrix's condition number in lost digits.
// Summary figures rounded to a few digits lose more there than anywhere.

#include <stdexcept>
#include <string>
#include <vector>

#include "alternative.h"
#include "analysis_types.h"
#include "small_matrix.h"

namespace analysis {

// A covariate model that cannot be fitted or applied: too few controls for
// the covariates, a standard deviation that is not positive, a correlation
// matrix that is not one, covariates that predict the task perfectly, a
// number that is not finite.
class ECovariate_model_error : public std::invalid_argument {
public:
    explicit ECovariate_model_error(const std::string& what);
};

struct Control_summary {
    int n = 0;
    std::vector<double> means;
    std::vector<double> sds;
    Matrix correlations;
    // From raw scores: each variable's smallest and largest value; empty for
    // summary figures.
    std::vector<Interval> ranges;

    int Variables() const { return static_cast<int>(means.size()); }
};

// The summary of two variables given by their figures (no ranges).
Control_summary Summary_of_two(int n, double mean0, double sd0, double mean1, double sd1, double r);

// What is wrong with a correlation matrix, or the empty text when it is one:
// square, finite, symmetric, unit diagonal, positive definite.
std::string Correlation_matrix_problem(const Matrix& r);

// The summary of complete rows of raw scores, one row per control, the
// variables in the same order in each row. Two passes: deviations from the
// means, not raw sums of squares, which lose digits far from zero.
Control_summary Summary_of_rows(const std::vector<Vector>& rows);

// Throws ECovariate_model_error when the summary is not usable: fewer than
// two controls, a variable without a positive finite SD or finite mean, a
// correlation matrix that is not one.
void Check_summary(const Control_summary& summary);

// The regression of one task on k covariates, in the controls' units.
struct Covariate_model {
    int n = 0;
    int k = 0;
    int df = 0; // n - k - 1
    double task_mean = 0, task_sd = 0;
    Vector means, sds;     // of the covariates
    Vector beta;           // standardized slopes
    Vector b;              // slopes in the task's units per covariate unit
    double a = 0;          // intercept
    double r_squared = 0;
    double s = 0;          // standard error of estimate, s_yx
    Matrix rxx_inverse;
    std::vector<Interval> ranges; // of the covariates, from raw scores only

    // The predicted score for the covariates x0.
    double Predicted(const Vector& x0) const;
    // theta for the covariates x0 (1/n when k = 0).
    double Theta(const Vector& x0) const;
    // A covariate outside the controls' range (raw scores) or more than 2.5
    // SD from its mean (summary figures).
    bool Extrapolated(const Vector& x0) const;
};

// The model of variable task on the variables covariates (indexes into the
// summary, which passed Check_summary). Throws ECovariate_model_error when
// df < 1 or the covariates predict the task perfectly (R2 >= 1).
Covariate_model Fit_covariate_model(const Control_summary& summary, int task, const std::vector<int>& covariates);

// The correlation of two tasks' residuals given the same covariates: the
// partial correlation (r12 - r1x' Rxx^-1 r2x) / sqrt((1 - R2_1)(1 - R2_2)).
double Residual_correlation(const Control_summary& summary, int task1, int task2, const std::vector<int>& covariates);

} // namespace analysis

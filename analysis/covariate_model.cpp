/*
 * Builds a control sample's summary figures, checks them, fits a regression of one task on
 * covariates from those figures alone, and evaluates the fit for a patient. A summary comes from
 * Summary_of_two or Summary_of_rows and is checked by Check_summary before Fit_covariate_model
 * uses it. Predicted, Theta and Extrapolated then read the model's means, sds, rxx_inverse and
 * ranges. Residual_correlation uses the same covariate inverse as the fit, and every failure
 * throws ECovariate_model_error.
 */
#include "covariate_model.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

void Raise_if(bool failed, const std::string& what)
{
    if (failed) throw ECovariate_model_error(what);
}

// A NaN fails value > 0, so NaN and both infinities are rejected.
bool Finite_positive(double value) { return value > 0 && std::isfinite(value); }

// The correlations of the variables rows with the variables columns.
Matrix Correlations_between(const Control_summary& summary, const std::vector<int>& rows,
                            const std::vector<int>& columns)
{
    Matrix m(static_cast<int>(rows.size()), static_cast<int>(columns.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = 0; j < columns.size(); ++j)
            m(static_cast<int>(i), static_cast<int>(j)) = summary.correlations(rows[i], columns[j]);
    return m;
}

Vector Correlations_with(const Control_summary& summary, int task, const std::vector<int>& covariates)
{
    Vector r;
    for (const int c : covariates) r.push_back(summary.correlations(task, c));
    return r;
}

Matrix Covariates_inverse(const Control_summary& summary, const std::vector<int>& covariates)
{
    // An empty result from Spd_inverse means the covariates' matrix could not be inverted, and it
    // becomes an error rather than a model.
    const auto inverse = Spd_inverse(Correlations_between(summary, covariates, covariates));
    Raise_if(!inverse, "Die Korrelationsmatrix der Kovariaten ist nicht positiv definit.");
    return *inverse;
}

} // namespace

ECovariate_model_error::ECovariate_model_error(const std::string& what) : std::invalid_argument(what) {}

std::string Correlation_matrix_problem(const Matrix& r)
{
    if (r.Rows() != r.Columns()) return "the correlation matrix is not square";
    const int p = r.Rows();
    // Cells are checked row by row. In each cell, finiteness is tested first, so a NaN is reported
    // as not finite. The diagonal and symmetry must hold exactly, and off-diagonal values must lie
    // strictly inside (-1, 1). Positions in the text are 1-based.
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < p; ++j) {
            const std::string place = " at row " + std::to_string(i + 1) + ", column " + std::to_string(j + 1);
            if (!std::isfinite(r(i, j))) return "the correlation matrix holds a value that is not finite" + place;
            if (i == j && r(i, j) != 1) return "the correlation matrix has a diagonal value other than 1" + place;
            if (r(i, j) != r(j, i)) return "the correlation matrix is not symmetric" + place;
            if (i != j && !(std::fabs(r(i, j)) < 1))
                return "the correlation matrix has a correlation outside (-1, 1)" + place;
        }
    // This is reached only when every cell has passed, so Cholesky sees a square, symmetric matrix
    // with a unit diagonal.
    if (!Cholesky(r)) return "the correlation matrix is not positive definite";
    return {};
}

Control_summary Summary_of_two(int n, double mean0, double sd0, double mean1, double sd1, double r)
{
    Control_summary summary;
    summary.n = n;
    summary.means = {mean0, mean1};
    summary.sds = {sd0, sd1};
    summary.correlations = Matrix::Identity(2);
    // Only the off-diagonal pair is set. The ranges stay empty, so Extrapolated falls back to the
    // 2.5 SD rule.
    summary.correlations(0, 1) = summary.correlations(1, 0) = r;
    return summary;
}

Control_summary Summary_of_rows(const std::vector<Vector>& rows)
{
    Control_summary summary;
    summary.n = static_cast<int>(rows.size());
    // The width comes from the first row, and every row must have p entries. With no rows, n is 0
    // and there are no ranges, which Check_summary rejects.
    const int p = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    summary.means.assign(static_cast<size_t>(p), 0.0);
    summary.sds.assign(static_cast<size_t>(p), 0.0);
    summary.correlations = Matrix::Identity(p);
    if (rows.empty()) return summary;
    summary.ranges.resize(static_cast<size_t>(p));
    for (int j = 0; j < p; ++j) {
        double sum = 0;
        Interval& range = summary.ranges[j];
        // The range is seeded from the first row, so the min/max pass needs no sentinel values.
        range = {rows.front()[j], rows.front()[j]};
        for (const auto& row : rows) {
            sum += row[j];
            range.lower = std::min(range.lower, row[j]);
            range.upper = std::max(range.upper, row[j]);
        }
        summary.means[j] = sum / summary.n;
    }
    // Only the lower triangle (j <= i) is accumulated. The loops below read only the diagonal and
    // cross(i, j) with j < i.
    Matrix cross(p, p);
    for (const auto& row : rows)
        for (int i = 0; i < p; ++i)
            for (int j = 0; j <= i; ++j) cross(i, j) += (row[i] - summary.means[i]) * (row[j] - summary.means[j]);
    // This is the sample SD over n - 1. With n = 1 it gives 0/0 = NaN, but Check_summary rejects n
    // < 2 before looking at the SDs.
    for (int i = 0; i < p; ++i) summary.sds[i] = std::sqrt(cross(i, i) / (summary.n - 1));
    for (int i = 0; i < p; ++i)
        for (int j = 0; j < i; ++j) {
            // A constant variable has no correlation; 0 lets its SD check speak.
            const double denominator = std::sqrt(cross(i, i) * cross(j, j));
            const double r = denominator > 0 ? cross(i, j) / denominator : 0;
            summary.correlations(i, j) = summary.correlations(j, i) = r;
        }
    return summary;
}

void Check_summary(const Control_summary& summary)
{
    Raise_if(summary.n < 2, "Die Kontrollgruppe braucht mindestens zwei Personen.");
    for (int j = 0; j < summary.Variables(); ++j) {
        Raise_if(!std::isfinite(summary.means[j]), "Ein Mittelwert der Kontrollgruppe ist keine endliche Zahl.");
        Raise_if(!Finite_positive(summary.sds[j]), "Die Standardabweichung muss eine positive endliche Zahl sein.");
    }
    // Only the row count is compared with the variables here; Correlation_matrix_problem checks
    // squareness and the rest.
    Raise_if(summary.correlations.Rows() != summary.Variables(), "Die Korrelationsmatrix passt nicht zu den Variablen.");
    const std::string problem = Correlation_matrix_problem(summary.correlations);
    Raise_if(!problem.empty(), "Die Korrelationsmatrix ist ungültig: " + problem + ".");
}

Covariate_model Fit_covariate_model(const Control_summary& summary, int task, const std::vector<int>& covariates)
{
    Covariate_model model;
    model.n = summary.n;
    model.k = static_cast<int>(covariates.size());
    // For example, n = 10 controls with k = 2 covariates give df = 7, while n = 3 with k = 2 give
    // df = 0, and the error asks for 4 controls.
    model.df = model.n - model.k - 1;
    Raise_if(model.df < 1, "Für " + std::to_string(model.k) + " Kovariaten werden mindestens " +
                               std::to_string(model.k + 2) + " Kontrollpersonen benötigt.");
    model.task_mean = summary.means[task];
    model.task_sd = summary.sds[task];
    for (const int c : covariates) {
        model.means.push_back(summary.means[c]);
        model.sds.push_back(summary.sds[c]);
        // Ranges are copied only when the summary has them, so model.ranges is either empty or
        // holds one interval per covariate.
        if (!summary.ranges.empty()) model.ranges.push_back(summary.ranges[c]);
    }
    model.rxx_inverse = Covariates_inverse(summary, covariates);
    const Vector rxy = Correlations_with(summary, task, covariates);
    model.beta = model.rxx_inverse * rxy;
    // R2 = beta' rxy. A value of 1 or more, or a NaN, would make 1 - R2 non-positive and s zero or
    // undefined, so it is rejected.
    model.r_squared = Dot(model.beta, rxy);
    Raise_if(!(model.r_squared < 1), "Die Kovariaten sagen den Test in der Kontrollgruppe fehlerfrei vorher.");
    model.a = model.task_mean;
    for (int i = 0; i < model.k; ++i) {
        // Each standardized slope is scaled to raw units. The intercept starts at the task mean
        // and loses each slope times its covariate mean.
        model.b.push_back(model.beta[i] * model.task_sd / model.sds[i]);
        model.a -= model.b[i] * model.means[i];
    }
    // With k = 0 the factor is exactly 1 and s the task's own SD.
    model.s = model.task_sd * std::sqrt((1 - model.r_squared) * (model.n - 1.0) / model.df);
    return model;
}

double Covariate_model::Predicted(const Vector& x0) const
{
    // About the means rather than through the intercept: no digits lost to a
    // large intercept.
    double predicted = task_mean;
    for (int i = 0; i < k; ++i) predicted += b[i] * (x0[i] - means[i]);
    return predicted;
}

double Covariate_model::Theta(const Vector& x0) const
{
    Vector z;
    for (int i = 0; i < k; ++i) z.push_back((x0[i] - means[i]) / sds[i]);
    // For k = 1 and n = 21, a patient one SD above the mean with Rxx^-1 = [1] gives theta = 1/21 +
    // 1/20 ≈ 0.0976.
    return 1.0 / n + Dot(z, rxx_inverse * z) / (n - 1);
}

bool Covariate_model::Extrapolated(const Vector& x0) const
{
    for (int i = 0; i < k; ++i) {
        // Raw-score summaries use the observed range, while figure summaries use 2.5 SD around the
        // mean. For example, mean 50 and SD 10 flag an x0 below 25 or above 75.
        const bool outside = ranges.empty() ? std::fabs(x0[i] - means[i]) > 2.5 * sds[i]
                                            : x0[i] < ranges[i].lower || x0[i] > ranges[i].upper;
        if (outside) return true;
    }
    return false;
}

double Residual_correlation(const Control_summary& summary, int task1, int task2, const std::vector<int>& covariates)
{
    const double r12 = summary.correlations(task1, task2);
    // Without covariates, the residual correlation is the plain correlation.
    if (covariates.empty()) return r12;
    const Matrix inverse = Covariates_inverse(summary, covariates);
    const Vector r1 = Correlations_with(summary, task1, covariates);
    const Vector r2 = Correlations_with(summary, task2, covariates);
    const Vector beta1 = inverse * r1, beta2 = inverse * r2;
    const double residual_1 = 1 - Dot(beta1, r1), residual_2 = 1 - Dot(beta2, r2);
    // Each residual share 1 - R2 must be positive, or the square root below would be of zero or a
    // negative number.
    Raise_if(!(residual_1 > 0 && residual_2 > 0), "Die Kovariaten sagen einen Test in der Kontrollgruppe fehlerfrei vorher.");
    return (r12 - Dot(beta1, r2)) / std::sqrt(residual_1 * residual_2);
}

} // namespace analysis

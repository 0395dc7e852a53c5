/*
 * Checks a correlation matrix in three stages, each returning its first fault or nothing: shape,
 * then cells, then positive definiteness by Cholesky. Check_correlation_matrix runs them in that
 * order because each stage relies on the earlier ones: rows must be full before cells are indexed,
 * and symmetry must hold before only the lower triangle is factored.
 */
#include "correlation_matrix_check.h"

#include <cmath>
#include <cstddef>

namespace analysis {

namespace {

std::optional<Correlation_problem> Shape_problem(const Correlation_rows& r)
{
    if (r.empty()) return Correlation_problem{Correlation_fault::empty, 0, 0};
    for (std::size_t i = 0; i < r.size(); ++i)
        if (r[i].size() != r.size())
            return Correlation_problem{Correlation_fault::not_square, static_cast<int>(i),
                                       static_cast<int>(r[i].size())};
    return std::nullopt;
}

std::optional<Correlation_problem> Cell_problem(const Correlation_rows& r)
{
    const int k = static_cast<int>(r.size());
    // Written as !(x <= tol) so that a NaN on the diagonal fails here as diagonal_not_one.
    for (int i = 0; i < k; ++i)
        if (!(std::fabs(r[i][i] - 1) <= Diagonal_tolerance))
            return Correlation_problem{Correlation_fault::diagonal_not_one, i, i};
    // A NaN off the diagonal fails this negated test and is reported as out_of_range.
    for (int i = 0; i < k; ++i)
        for (int j = 0; j < k; ++j)
            if (!(std::fabs(r[i][j]) <= 1)) return Correlation_problem{Correlation_fault::out_of_range, i, j};
    for (int i = 0; i < k; ++i)
        for (int j = i + 1; j < k; ++j)
            if (!(std::fabs(r[i][j] - r[j][i]) <= Symmetry_tolerance))
                return Correlation_problem{Correlation_fault::not_symmetric, i, j};
    return std::nullopt;
}

// Cholesky on the lower triangle; the first pivot at or below Smallest_pivot
// names the test that adds nothing to those before it.
std::optional<Correlation_problem> Definiteness_problem(const Correlation_rows& r)
{
    const std::size_t k = r.size();
    // L is kept row-major in one k*k vector, with entry (i, m) at i*k + m.
    std::vector<double> l(k * k, 0.0);
    for (std::size_t j = 0; j < k; ++j) {
        double pivot = r[j][j];
        for (std::size_t m = 0; m < j; ++m) pivot -= l[j * k + m] * l[j * k + m];
        // The negated test also rejects a NaN pivot. For [[1, 0.6], [0.6, 1]]: pivot 0 is 1 and
        // l(1,0) = 0.6, so pivot 1 = 1 - 0.36 = 0.64, and the matrix passes.
        if (!(pivot > Smallest_pivot))
            return Correlation_problem{Correlation_fault::not_positive_definite, static_cast<int>(j),
                                       static_cast<int>(j)};
        const double root = std::sqrt(pivot);
        l[j * k + j] = root;
        for (std::size_t i = j + 1; i < k; ++i) {
            double s = r[i][j];
            for (std::size_t m = 0; m < j; ++m) s -= l[i * k + m] * l[j * k + m];
            l[i * k + j] = s / root;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Correlation_problem> Check_correlation_matrix(const Correlation_rows& r)
{
    if (auto problem = Shape_problem(r)) return problem;
    if (auto problem = Cell_problem(r)) return problem;
    return Definiteness_problem(r);
}

} // namespace analysis

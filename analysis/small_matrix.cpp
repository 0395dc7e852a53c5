/*
 * Provides dense row-major matrices of doubles with products, transpose and dot product, plus the
 * Cholesky factor of a symmetric positive definite matrix and an inverse built from it.
 * Spd_inverse calls Cholesky, then Forward_solved on each unit vector to get the columns of L^-1,
 * and finally multiplies the transpose of that matrix by itself. No function checks that sizes
 * agree, so callers must pass conformable shapes.
 */
#include "small_matrix.h"

#include <cmath>

namespace analysis {

// The storage holds rows * columns entries, computed in size_t. Entry (i, j) sits at i * columns +
// j.
Matrix::Matrix(int rows, int columns, double fill)
    : rows(rows), columns(columns), values(static_cast<size_t>(rows) * columns, fill)
{
}

Matrix Matrix::Identity(int size)
{
    Matrix m(size, size);
    for (int i = 0; i < size; ++i) m(i, i) = 1;
    return m;
}

// Expects a.Columns() == b.Rows(). Each entry is the plain dot product of row i of a with column j
// of b, using no blocking or compensation.
Matrix operator*(const Matrix& a, const Matrix& b)
{
    Matrix product(a.Rows(), b.Columns());
    for (int i = 0; i < a.Rows(); ++i)
        for (int j = 0; j < b.Columns(); ++j) {
            double sum = 0;
            for (int k = 0; k < a.Columns(); ++k) sum += a(i, k) * b(k, j);
            product(i, j) = sum;
        }
    return product;
}

Vector operator*(const Matrix& a, const Vector& v)
{
    Vector product(static_cast<size_t>(a.Rows()), 0.0);
    for (int i = 0; i < a.Rows(); ++i)
        for (int k = 0; k < a.Columns(); ++k) product[i] += a(i, k) * v[k];
    return product;
}

Matrix Transposed(const Matrix& a)
{
    Matrix t(a.Columns(), a.Rows());
    for (int i = 0; i < a.Rows(); ++i)
        for (int j = 0; j < a.Columns(); ++j) t(j, i) = a(i, j);
    return t;
}

double Dot(const Vector& u, const Vector& v)
{
    double sum = 0;
    for (size_t i = 0; i < u.size(); ++i) sum += u[i] * v[i];
    return sum;
}

// Works column by column. Each pivot is a(j, j) minus the squares already placed in row j, and the
// entries below it are divided by its root. For example, a = [[4, 2], [2, 5]] gives l00 = 2, l10 =
// 2 / 2 = 1, pivot 5 - 1 = 4 and l11 = 2.
std::optional<Matrix> Cholesky(const Matrix& a)
{
    const int n = a.Rows();
    Matrix l(n, n);
    for (int j = 0; j < n; ++j) {
        double pivot = a(j, j);
        for (int k = 0; k < j; ++k) pivot -= l(j, k) * l(j, k);
        // Written so that a NaN pivot fails too.
        if (!(pivot > 0) || !std::isfinite(pivot)) return std::nullopt;
        const double root = std::sqrt(pivot);
        l(j, j) = root;
        for (int i = j + 1; i < n; ++i) {
            double sum = a(i, j);
            for (int k = 0; k < j; ++k) sum -= l(i, k) * l(j, k);
            l(i, j) = sum / root;
        }
    }
    return l;
}

// Each x[i] uses only x[0..i-1], which are already solved, so one forward pass is enough. The loop
// divides by lower(i, i), which Cholesky leaves positive.
Vector Forward_solved(const Matrix& lower, const Vector& b)
{
    Vector x(b);
    for (int i = 0; i < lower.Rows(); ++i) {
        for (int k = 0; k < i; ++k) x[i] -= lower(i, k) * x[k];
        x[i] /= lower(i, i);
    }
    return x;
}

std::optional<Matrix> Spd_inverse(const Matrix& a)
{
    const auto l = Cholesky(a);
    if (!l) return std::nullopt;
    const int n = a.Rows();
    // The columns of L^-1, then A^-1 = (L^-1)' L^-1.
    Matrix l_inverse(n, n);
    for (int j = 0; j < n; ++j) {
        Vector unit(static_cast<size_t>(n), 0.0);
        unit[j] = 1;
        // Column j of L^-1 is the solution of L x = e_j.
        const Vector column = Forward_solved(*l, unit);
        for (int i = 0; i < n; ++i) l_inverse(i, j) = column[i];
    }
    // Since A = L L', its inverse is (L')^-1 L^-1 = (L^-1)' L^-1.
    return Transposed(l_inverse) * l_inverse;
}

} // namespace analysis

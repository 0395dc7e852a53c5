#pragma once
// The little linear algebra the covariate methods need: dense matrices of a
// few rows (one per covariate), the Cholesky factor of a symmetric positive
// definite matrix and its inverse through that factor. Sizes are a handful,
// so plain loops serve; nothing here is tuned for large matrices.

#include <optional>
#include <vector>

namespace analysis {

class Matrix {
public:
    Matrix() = default;
    Matrix(int rows, int columns, double fill = 0);
    static Matrix Identity(int size);

    int Rows() const { return rows; }
    int Columns() const { return columns; }
    double& operator()(int i, int j) { return values[static_cast<size_t>(i) * columns + j]; }
    double operator()(int i, int j) const { return values[static_cast<size_t>(i) * columns + j]; }

    bool operator==(const Matrix&) const = default;

private:
    int rows = 0;
    int columns = 0;
    std::vector<double> values;
};

using Vector = std::vector<double>;

Matrix operator*(const Matrix& a, const Matrix& b);
Vector operator*(const Matrix& a, const Vector& v);
Matrix Transposed(const Matrix& a);
double Dot(const Vector& u, const Vector& v);

// The lower triangular L with L L' = a for a symmetric positive definite a
// (only its lower triangle is read); nothing when a pivot is not positive
// and finite, that is when a is not positive definite or holds a non-finite
// number.
std::optional<Matrix> Cholesky(const Matrix& a);

// The inverse of a symmetric positive definite a, as L'^-1 L^-1 from its
// Cholesky factor; nothing when a is not positive definite.
std::optional<Matrix> Spd_inverse(const Matrix& a);

// The solution x of L x = b for a lower triangular L.
Vector Forward_solved(const Matrix& lower, const Vector& b);

} // namespace analysis

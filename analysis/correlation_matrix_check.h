#pragma once
// The checks a correlation matrix must pass before scores are drawn from it.
// The first fault found is returned as a typed reason naming its row and
// column (0-based); the caller turns it into words.

#include <optional>
#include <vector>

namespace analysis {

// One row per test; each row holds that test's correlations with all tests.
using Correlation_rows = std::vector<std::vector<double>>;

enum class Correlation_fault {
    empty,                 // no rows at all
    not_square,            // row: the first row whose length differs; column: its length
    diagonal_not_one,      // row == column
    out_of_range,          // |r| > 1, or not a number
    not_symmetric,         // r[row][column] and r[column][row] differ by more than Symmetry_tolerance
    not_positive_definite, // row == column: the first test that (nearly) is a weighted sum of earlier ones
};

struct Correlation_problem {
    Correlation_fault fault = Correlation_fault::empty;
    int row = 0;
    int column = 0;

    bool operator==(const Correlation_problem&) const = default;
};

inline constexpr double Symmetry_tolerance = 1e-12;
inline constexpr double Diagonal_tolerance = 1e-12;
// A pivot of the Cholesky factor this small (the diagonal being one) leaves
// a test with no variance of its own: rounding turns an exactly singular
// matrix, such as one whose test is the sum of two others, into pivots of
// about 1e-16, far below this.
inline constexpr double Smallest_pivot = 1e-10;

// Nothing when the matrix is a valid correlation matrix; otherwise the first
// fault in the order of the enumeration, cells taken row by row.
std::optional<Correlation_problem> Check_correlation_matrix(const Correlation_rows& r);

} // namespace analysis

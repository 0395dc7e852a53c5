/*
 * Turns the analysis's fault records for a correlation matrix, a base-rate question and a profile
 * into one-sentence messages for the command line. Tests are numbered from 1 and followed by the
 * user's name for them when one is known. The switches return inside each listed case and fall
 * through to a general sentence only for values outside them. Cell values are read through bounds
 * checks, because a not-square fault can point past a row's end.
 */
#include "battery_fault_text.h"

#include "numbers.h"

namespace cli {

namespace {

// Turns a 0-based index into the user's numbering. Index 1 with names {"a","b"} gives `2 ("b")`.
// Index 5, or an empty name, gives just the number, here "6".
std::string Test(const std::vector<std::string>& names, int index)
{
    const std::string name = index >= 0 && index < static_cast<int>(names.size()) ? names[index] : "";
    return std::to_string(index + 1) + (name.empty() ? "" : " (\"" + name + "\")");
}

// Returns 0 for a row or column past the end of rows, so a fault that names such a cell still
// yields a message.
double Cell(const analysis::Correlation_rows& rows, int row, int column)
{
    return row < static_cast<int>(rows.size()) && column < static_cast<int>(rows[row].size()) ? rows[row][column] : 0;
}

// An empty text from Shortest_text is shown as "not a number".
std::string Cell_text(const analysis::Correlation_rows& rows, int row, int column)
{
    const std::string text = series::Shortest_text(Cell(rows, row, column));
    return text.empty() ? "not a number" : text;
}

} // namespace

// Builds "row …, column …" once. Only the cases that concern one cell put it at the front.
std::string Correlation_fault_text(const analysis::Correlation_problem& p, const analysis::Correlation_rows& rows,
                                   const std::vector<std::string>& names)
{
    const std::string cell = "row " + Test(names, p.row) + ", column " + Test(names, p.column);
    switch (p.fault) {
    case analysis::Correlation_fault::empty:
        return "the correlation matrix is empty";
    case analysis::Correlation_fault::not_square:
        // For this fault, p.column holds the number of correlations found in row p.row, not a
        // column index.
        return "the correlation matrix is not square: " + std::to_string(rows.size()) + " rows, and row " +
               Test(names, p.row) + " holds " + std::to_string(p.column) + " correlations";
    case analysis::Correlation_fault::diagonal_not_one:
        return cell + ": a test's correlation with itself must be 1, not " + Cell_text(rows, p.row, p.column);
    case analysis::Correlation_fault::out_of_range:
        return cell + ": " + Cell_text(rows, p.row, p.column) + " is no correlation (it must lie from -1 to 1)";
    case analysis::Correlation_fault::not_symmetric:
        // Quotes both mirrored cells, so the user can see which of the two to correct.
        return cell + " is " + Cell_text(rows, p.row, p.column) + " but row " + Test(names, p.column) +
               ", column " + Test(names, p.row) + " is " + Cell_text(rows, p.column, p.row) +
               "; the matrix must be symmetric (within 1e-12)";
    case analysis::Correlation_fault::not_positive_definite:
        return "the correlation matrix is singular or not positive definite at row " + Test(names, p.row) +
               ", column " + Test(names, p.column) +
               ": that test is (nearly) a weighted sum of the tests before it, as a total is the sum of its "
               "subtests, or the correlations cannot occur together; leave out a test that is a sum of others";
    }
    // Reached only for a fault value outside the cases above.
    return "the correlation matrix is refused";
}

std::string Base_rate_fault_text(const analysis::EBase_rate_error& error, const analysis::Correlation_rows& rows,
                                 const std::vector<std::string>& names)
{
    switch (error.fault) {
    case analysis::Base_rate_fault::matrix:
        // A matrix fault without a problem record still gets a general sentence.
        return error.matrix ? Correlation_fault_text(*error.matrix, rows, names) : "the correlation matrix is refused";
    case analysis::Base_rate_fault::too_many_tests:
        // rows.size() is the number of tests read, which is compared with Max_base_rate_tests.
        return std::to_string(rows.size()) + " tests: the base rates take at most " +
               std::to_string(analysis::Max_base_rate_tests);
    case analysis::Base_rate_fault::rule_needs_two_tests:
        return "the deviation and pairwise rules compare scores and need at least two tests";
    case analysis::Base_rate_fault::cut_out_of_range:
        return "the cut must be a percentage between 0 and 100, or a finite z";
    case analysis::Base_rate_fault::simulations_out_of_range:
        return "the simulations must number 1 to " + std::to_string(analysis::Max_base_rate_simulations);
    case analysis::Base_rate_fault::negative_threads:
        return "the threads must not be negative";
    }
    return "the base rate question is refused";
}

// The names follow the controls' variables in order, so r.index of a missing score picks that
// test's name.
std::string Profile_refusal_text(const analysis::Profile_refusal& r, const std::vector<std::string>& names)
{
    using Reason = analysis::Profile_refusal::Reason;
    switch (r.reason) {
    case Reason::too_few_tests:
        return "the profile needs at least one test";
    case Reason::too_few_controls:
        return "n = " + std::to_string(r.n) + " controls for k = " + std::to_string(r.k) +
               " tests: the profile needs more controls than tests";
    case Reason::covariance_not_positive_definite:
        return "the controls' covariance matrix is singular or not positive definite: a test may be a sum of "
               "others (such as a total of its subtests); leave it out";
    case Reason::missing_score:
        return "the score of test " + Test(names, r.index) + " is missing";
    case Reason::missing_control_value:
        // Control rows are numbered from 1 here but are not named.
        return "control row " + std::to_string(r.index + 1) + " holds a value that is no finite number";
    case Reason::invalid_index:
        return "the Mahalanobis index must be a finite number of at least 0";
    }
    return "the profile is refused";
}

} // namespace cli

// The base rates and profile forms' shared border: see battery_inputs.h.

#include "battery_inputs.h"

#include "base_rate_rows.h"

using emscripten::val;

namespace web {

namespace {

// Turns each correlation fault into the lowercase name the page keys its wording on, and so this
// switch must grow with the enumeration.
std::string_view Correlation_fault_name(analysis::Correlation_fault fault)
{
    using analysis::Correlation_fault;
    switch (fault) {
    case Correlation_fault::empty: return "empty";
    case Correlation_fault::not_square: return "not_square";
    case Correlation_fault::diagonal_not_one: return "diagonal_not_one";
    case Correlation_fault::out_of_range: return "out_of_range";
    case Correlation_fault::not_symmetric: return "not_symmetric";
    case Correlation_fault::not_positive_definite: return "not_positive_definite";
    }
    // Reached only by a value outside the listed enumerators, which then reads as "empty".
    return "empty";
}

} // namespace

val Matrix_cell_of(const Matrix_text_error& cell)
{
    val typed = val::object();
    typed.set("row", cell.row);
    typed.set("column", cell.column);
    typed.set("cell", cell.cell);
    return typed;
}

val Matrix_problem_of(const analysis::Correlation_problem& problem)
{
    val typed = val::object();
    // The fault goes by name, not by its enumerator's number, so the page does not depend on the
    // enumeration's order.
    typed.set("fault", std::string(Correlation_fault_name(problem.fault)));
    typed.set("row", problem.row);
    typed.set("column", problem.column);
    return typed;
}

std::string_view Base_rate_fault_name(analysis::Base_rate_fault fault)
{
    using analysis::Base_rate_fault;
    // Named the same way as the correlation faults. For the matrix fault, the base rates binding
    // also attaches the matrix problem's own object.
    switch (fault) {
    case Base_rate_fault::matrix: return "matrix";
    case Base_rate_fault::too_many_tests: return "too_many_tests";
    case Base_rate_fault::rule_needs_two_tests: return "rule_needs_two_tests";
    case Base_rate_fault::cut_out_of_range: return "cut_out_of_range";
    case Base_rate_fault::simulations_out_of_range: return "simulations_out_of_range";
    case Base_rate_fault::negative_threads: return "negative_threads";
    }
    // Any unlisted value falls back to "matrix".
    return "matrix";
}

std::string Base_rate_csv(const analysis::Base_rate_result& result)
{
    // Only joins the library's column names with the cells it makes from the result.
    return Csv_table(series::Base_rate_columns(), series::Base_rate_cells(result));
}

} // namespace web

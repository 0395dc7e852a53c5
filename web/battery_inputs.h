#pragma once
// What the base rates and the profile forms share: a matrix's faults as the
// page receives them, and the base rates' table.

#include <emscripten/val.h>

#include <string>
#include <string_view>

#include "base_rates.h"
#include "correlation_matrix_check.h"
#include "form_inputs.h"

namespace web {

// {row, column, cell}: a cell of the pasted matrix that is no number.
emscripten::val Matrix_cell_of(const Matrix_text_error& cell);
// {fault, row, column}: the first fault of a correlation matrix.
emscripten::val Matrix_problem_of(const analysis::Correlation_problem& problem);

std::string_view Base_rate_fault_name(analysis::Base_rate_fault fault);

// The rows j, P(count >= j) and its standard error, as CSV with the
// library's columns and cells, as talvern-cli base-rates writes them.
std::string Base_rate_csv(const analysis::Base_rate_result& result);

} // namespace web

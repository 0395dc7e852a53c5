#pragma once
// What the page's method forms share at the border: the texts and bytes a
// form sends turned once into the library's inputs (decimal marks, numbers,
// a pasted or loaded matrix, a file's stream), and a table's rows into the
// CSV text that is downloaded. Faults of reading come back as the readers'
// own exceptions; the page words everything else.

#include <emscripten/val.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cell.h"
#include "correlation_matrix_check.h"
#include "number_grammar.h"

namespace web {

// A file's bytes (a Uint8Array) or a text, as one string.
std::string Bytes_of(const emscripten::val& value);

// "comma" or "point", or nothing for the file's default.
std::optional<series::Decimal_mark> Decimal_of(const emscripten::val& value);

// A number the page has already checked; NaN where it sent none.
double Number_of(const emscripten::val& value);

// A matrix of numbers pasted or loaded as CSV, each row on its own line:
// with or without a header row of test names and a first column of them;
// cells by the number grammar with the given mark. Throws Matrix_text_error
// for a cell that is no number or a row of another length.
struct Matrix_text {
    std::vector<std::string> names; // the tests' names where the text gives them
    analysis::Correlation_rows rows;
};
class Matrix_text_error : public std::runtime_error {
public:
    Matrix_text_error(int row, int column, std::string cell)
        : std::runtime_error("matrix cell refused"), row(row), column(column), cell(std::move(cell))
    {
    }
    int row, column; // 0-based among the numbers
    std::string cell;
};
Matrix_text Read_matrix(const std::string& text, std::optional<series::Decimal_mark> mark);

// The rows as an RFC 4180 CSV table with the given columns.
std::string Csv_table(const std::vector<std::string>& names, const std::vector<std::vector<series::Cell>>& rows);

emscripten::val Array_of_numbers(const std::vector<double>& values);

} // namespace web

#pragma once
// A correlation matrix of a battery's tests in a CSV file, as spreadsheets
// and R write it: a header row of the tests' names, then one row of
// correlations per test in the same order. A first column of row names is
// taken when its heading is empty (R's write.csv) or the first row's first
// cell is no number (a heading such as "Test"); each row name must then be
// the name of that row's column. The file is read as every data file
// (data_file.h: encodings, separators, Excel's "sep=" line, the number
// grammar with the file's decimal mark). Whether the figures form a valid
// correlation matrix is the analysis's check (correlation_matrix_check.h),
// which names row and column; the rows are returned as read.

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "correlation_matrix_check.h"
#include "number_grammar.h"

namespace series {

struct Named_correlations {
    std::vector<std::string> names;
    analysis::Correlation_rows rows;
};

// Throws Input_error ("FILE:LINE:COLUMN: reason") for a file without names,
// a name given twice, a row name that is not its column's, a cell that is
// no number or is missing, and a row of another field count; Csv_error when
// the file cannot be read. notes gets the encoding line (may be null).
Named_correlations Read_correlation_file(std::istream& in, const std::string& file_name,
                                         std::optional<Decimal_mark> decimal = std::nullopt,
                                         std::ostream* notes = nullptr);

} // namespace series

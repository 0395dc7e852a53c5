#pragma once
// The patients of a case series, read row by row from a CSV file and written
// row by row to the table (and the reports): a header row with the columns
// x and y and an optional id (names in any case), or the three the user
// names, then one patient per row.

#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "case_series.h"
#include "mirroring.h"
#include "number_grammar.h"
#include "report_writer.h"
#include "table.h"

namespace series {

struct Series_summary {
    long rows = 0;   // patients read
    long failed = 0; // of them, not computed
    std::uint64_t bytes_read = 0;
};

struct Patient_file_options {
    // The id, X and Y columns by name; without them "id" (if the header
    // has it; otherwise the row's number is the id), "x" and "y". An empty
    // id name is "id" if the header has it.
    std::optional<std::array<std::string, 3>> columns;
    std::optional<Decimal_mark> decimal;
    Higher_is_worse mirrored; // the scores of these tasks are negated
    std::ostream* notes = nullptr; // the encoding line; null: err
};

// Checks the header, begins the table, computes and writes every row and
// ends the table. A row that cannot be read or computed is written with its
// reason in error, and "FILE:LINE:COLUMN: reason" goes to err. report may be
// null; each report's notes name the patient's id. progress(rows, bytes
// read) follows each row. Throws Input_error for a file without a usable
// header or past the reading limits, and Csv_error when the file cannot be
// read. threads: rows computed at once; the output is the same bytes for
// any number.
Series_summary Process_patients(std::istream& in, const std::string& file_name, const Patient_file_options& options,
                                const Case_series& case_series, const analysis::Control_sample& control,
                                Table_writer& table, Report_writer* report, std::ostream& err,
                                const std::function<void(long, std::uint64_t)>& progress, int threads = 1);

} // namespace series

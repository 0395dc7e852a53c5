#pragma once
// The patients of a case series, read row by row from a CSV file and written
// row by row to the table (and the reports): a header row with the columns
// x and y and an optional id (names in any case), then one patient per row.

#include <istream>
#include <ostream>
#include <string>

#include "case_series.h"
#include "progress.h"
#include "report_writer.h"
#include "table.h"

namespace cli {

struct Series_summary {
    long rows = 0;   // patients read
    long failed = 0; // of them, not computed
};

// Checks the header, begins the table, computes and writes every row and
// ends the table. A row that cannot be computed is written with its reason
// in error, and "FILE:LINE:COLUMN: reason" goes to err. report may be null.
// Throws Input_error for a file without a usable header (nothing written
// then) and Csv_error when the file cannot be read. threads: rows computed
// at once; the output is the same bytes for any number.
Series_summary Process_patients(std::istream& in, const std::string& file_name, const Case_series& series,
                                const analysis::Control_sample& control, Table_writer& table, Report_writer* report,
                                std::ostream& err, Progress& progress, int threads = 1);

} // namespace cli

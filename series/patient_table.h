#pragma once
// A table of one row per patient from the patients' named columns: the
// patients file read from bytes, each row's values handed to the caller's
// row function as numbers, its cells written to the table. The subcommands
// with covariates (deficit, dissociation) and any caller of theirs go
// through it, so a row reads, fails and is reported alike everywhere.

#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "cell.h"
#include "row_cells.h"
#include "number_grammar.h"
#include "report_writer.h"
#include "small_matrix.h"
#include "table.h"

namespace series {

// Where the values of a row come from.
struct Patient_columns_reading {
    std::string file_name;          // as messages name it
    std::vector<std::string> names; // the columns read, in order
    std::string id;                 // the id column; empty: "id" if the file has one
    std::optional<Decimal_mark> decimal;
};

// The table's columns, and for JSON the members before "patients" (see
// Table_writer::Begin_columns).
struct Table_columns {
    std::vector<std::string> names;
    std::string json_members;
};

// How the rows are computed: submit takes a row's work, which returns the
// row's in-order step (its messages, report and table text), and must run
// the steps in the order of submission; finish runs the steps left. The
// default runs each row at once; a caller may run the work on its threads.
struct Row_runner {
    using Step = std::function<void()>;
    std::function<void(std::function<Step()> work)> submit;
    std::function<void()> finish;
};

struct Table_run {
    long rows = 0;   // patients read
    long failed = 0; // of them, not computed (or computed with empty limits)
    std::uint64_t bytes_read = 0;
};

// Writes the table, row by row: "FILE:LINE:COLUMN: reason" goes to messages
// for each failed row and each note, as does the file's encoding line.
// progress(rows, bytes read) follows each row; with report, each row's
// report (a failed row's from cells.failed_report) follows the one before.
// Whatever the runner, everything is written in file order. Throws
// Input_error for a file without a usable header or past the reading
// limits, Csv_error when it cannot be read; the rows read before are
// written.
Table_run Write_patient_rows(std::istream& in, const Patient_columns_reading& reading, const Table_columns& columns,
                             const Row_cells_of& cells, Table_writer& writer, std::ostream& messages,
                             const std::function<void(long, std::uint64_t)>& progress = {},
                             Report_writer* report = nullptr, const Row_runner& runner = {});

} // namespace series

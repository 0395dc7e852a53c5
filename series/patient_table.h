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

struct Table_run {
    long rows = 0;   // patients read
    long failed = 0; // of them, not computed (or computed with empty limits)
    std::uint64_t bytes_read = 0;
};

// Writes the table, row by row: "FILE:LINE:COLUMN: reason" goes to messages
// for each failed row and each note, as does the file's encoding line.
// progress(rows, bytes read) follows each row. Throws Input_error for a file
// without a usable header or past the reading limits, Csv_error when it
// cannot be read.
Table_run Write_patient_rows(std::istream& in, const Patient_columns_reading& reading, const Table_columns& columns,
                             const Row_cells_of& cells, Table_writer& writer, std::ostream& messages,
                             const std::function<void(long, std::uint64_t)>& progress = {});

} // namespace series

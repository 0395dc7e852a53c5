#pragma once
// One patient's row of a table as a library entry gives it: the typed cells
// and the messages on them, for any caller to write or to turn into its own
// values.

#include <functional>
#include <string>
#include <vector>

#include "cell.h"
#include "small_matrix.h"

namespace series {

// What a note on a computed row says, for a caller that counts them.
enum class Row_note_kind {
    extrapolated,     // a covariate outside the controls' range
    draws_kept_short, // the calibrated prior kept fewer draws than asked for
};

// A message on a computed row, pointing at the column of the row's value
// number value (0 for the first value read).
struct Row_note {
    size_t value = 0;
    std::string text;
    Row_note_kind kind = Row_note_kind::extrapolated;
};

struct Computed_row {
    std::vector<Cell> cells; // the last is the error column
    std::vector<Row_note> notes;
    std::vector<std::string> report; // its report's lines, when reports are written
};

struct Row_cells_of {
    // The row of values that all read as numbers (in the order of the
    // names). It may throw the analysis's own errors (see row_errors.h):
    // then the row fails with that reason.
    std::function<Computed_row(const std::string& id, const analysis::Vector& values)> computed;
    // The cells of a row that failed.
    std::function<std::vector<Cell>(const std::string& id, const std::string& error)> failed;
    // With reports: the report of a row that failed.
    std::function<std::vector<std::string>(const std::string& id, const std::string& error)> failed_report;
};

} // namespace series

#pragma once
// The table of a case series: one row per patient with a fixed list of
// columns, written as CSV or as JSON, row by row, to whatever sink the caller
// gives (a file being replaced, standard output). Nothing of the table is
// held beyond the row being written.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "analysis_types.h"
#include "case_series.h"

namespace cli {

// An empty cell, a number, a whole number or a text.
using Cell = std::variant<std::monostate, double, int, std::string>;

// The names of the columns, in order.
const std::vector<std::string>& Column_names();

// The cells of one patient's row, in the order of Column_names.
std::vector<Cell> Row_cells(const std::string& id, analysis::Difference_test test, const Patient_outcome& outcome);

// The name of the test in the table: "rsdt" or "udt".
std::string Test_name(analysis::Difference_test test);

using Sink = std::function<void(std::string_view)>;

enum class Table_format { csv, json };

class Table_writer {
public:
    virtual ~Table_writer() = default;
    // Before the first row: the control sample and the test of the run.
    virtual void Begin(const analysis::Control_sample& control, analysis::Difference_test test) = 0;
    virtual void Row(const std::vector<Cell>& cells) = 0;
    // After the last row.
    virtual void End() = 0;
};

std::unique_ptr<Table_writer> Make_table_writer(Table_format format, Sink sink);

// A CSV field with RFC 4180 quoting: in double quotes, inner quotes doubled,
// when it holds a comma, a quote or a line break.
std::string Csv_quoted(std::string_view text);

} // namespace cli

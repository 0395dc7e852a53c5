#pragma once
// The table of a case series: one row per patient with a fixed list of
// columns, written as CSV or as JSON, row by row, to whatever sink the caller
// gives (a file being replaced, standard output). Nothing of the table is
// held beyond the row being written.

#include <functional>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis_types.h"
#include "case_series.h"
#include "cell.h"
#include "dissociation_columns.h"

namespace series {

// The cells of one patient's row, in the order of Column_names(extras).
std::vector<Cell> Row_cells(const std::string& id, analysis::Difference_test test, const Patient_outcome& outcome,
                            bool extras);

using Sink = std::function<void(std::string_view)>;

enum class Table_format { csv, json };

// How the CSV table is written: RFC 4180 with commas and decimal points, or
// as German Excel opens it in columns (semicolons, decimal commas, a UTF-8
// byte-order mark).
enum class Csv_style { rfc4180, excel_de };

struct Table_options {
    Csv_style csv_style = Csv_style::rfc4180;
    // The tasks mirrored before the analysis ("x", "y", "x,y"), or "": the
    // CSV table gets a column higher_is_worse after error, the JSON table a
    // member of that name in its opening.
    std::string higher_is_worse;
};

class Table_writer {
public:
    virtual ~Table_writer() = default;
    // Before the first row: the control sample and the test of the run, and
    // the draws of its extras when it has them (which also adds their
    // columns).
    virtual void Begin(const analysis::Control_sample& control, analysis::Difference_test test,
                       const std::optional<analysis::Draw_options>& extras) = 0;
    // Before the first row of another subcommand's table: its columns, and
    // for JSON the members that go before "patients" (JSON text of
    // "name": value pairs, separated by commas).
    virtual void Begin_columns(const std::vector<std::string>& names, const std::string& json_members) = 0;
    // Writes one row after the rows before it.
    void Row(const std::vector<Cell>& cells) { Write_row_text(Row_text(cells)); }
    // A row's text, which depends on nothing written before it, so that
    // several threads may make the texts of their rows at once (after
    // Begin); Write_row_text then puts each in its place.
    virtual std::string Row_text(const std::vector<Cell>& cells) const = 0;
    virtual void Write_row_text(std::string_view text) = 0;
    // After the last row.
    virtual void End() = 0;
};

std::unique_ptr<Table_writer> Make_table_writer(Table_format format, Sink sink, Table_options options = {});

// A cell as a JSON value: null for an empty cell or a number that is not
// finite.
nlohmann::ordered_json Json_value(const Cell& cell);

// A CSV field with RFC 4180 quoting: in double quotes, inner quotes doubled,
// when it holds the separator, a quote or a line break.
std::string Csv_quoted(std::string_view text, char separator = ',');

// A text cell as a spreadsheet will not run it as a formula: a text that
// starts with =, +, -, @, a tab or a CR, and is no plain number, gets a
// leading apostrophe.
std::string Formula_safe(std::string_view text);

} // namespace series

/*
 * Turns each patient's outcome into a row of cells and writes the rows as CSV or JSON through a
 * Sink. Row_cells flattens a Patient_outcome in the order of Column_names, giving a failed row the
 * full width. Make_table_writer picks the writer. Callers call Begin or Begin_columns once, then
 * Row (or Row_text followed by Write_row_text) for each patient, then End. The JSON writer takes
 * its member names from Begin or Begin_columns and counts the rows it has written so it can place
 * commas.
 */
#include "table.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "number_grammar.h"
#include "numbers.h"

namespace series {

namespace {

using analysis::Difference_test;

// Any value outside the two named verdicts, not only no_dissociation, yields "none".
std::string Verdict_name(analysis::Verdict verdict)
{
    switch (verdict) {
    case analysis::Verdict::strong_dissociation:
        return "strong";
    case analysis::Verdict::classical_dissociation:
        return "classical";
    case analysis::Verdict::no_dissociation:
        break;
    }
    return "none";
}

void Add_deficit(std::vector<Cell>& cells, const analysis::Deficit_result& d, const analysis::Table_deficit& exact)
{
    // Each deficit adds five cells: t comes from the analysis, while p, the estimate and both
    // limits come from the table's exact figures.
    cells.insert(cells.end(), {d.t, exact.p, exact.estimate, exact.limits.lower, exact.limits.upper});
}

void Add_estimate(std::vector<Cell>& cells, const analysis::Interval_estimate& e)
{
    cells.insert(cells.end(), {e.value, e.lower, e.upper});
}

void Add_extras(std::vector<Cell>& cells, const analysis::Extras& e, const analysis::Table_figures& exact)
{
    cells.insert(cells.end(), {e.zcc_x.value, exact.x.zcc.lower, exact.x.zcc.upper});
    cells.insert(cells.end(), {e.zcc_y.value, exact.y.zcc.lower, exact.y.zcc.upper});
    // Each task's Bayesian deficit adds six cells: its p, its percentage estimate with two limits,
    // then zcc_lo and zcc_hi.
    for (const analysis::Bayesian_deficit* d : {&e.deficit_x, &e.deficit_y}) {
        cells.emplace_back(d->p);
        Add_estimate(cells, d->pct);
        cells.insert(cells.end(), {d->zcc_lo, d->zcc_hi});
    }
    const analysis::Bayesian_difference& d = e.difference;
    Add_estimate(cells, d.zdcc);
    cells.emplace_back(d.p);
    Add_estimate(cells, d.pct);
    // The draws the difference test's figures rest on: under the calibrated
    // prior the draws kept.
    cells.emplace_back(d.draws);
    cells.emplace_back(d.seed);
}

class Csv_writer final : public Table_writer {
public:
    // The separator reads this->options because the parameter has already been moved from. This
    // works only because options is declared before separator, so it is set first.
    Csv_writer(Sink sink, Table_options options)
        : sink(std::move(sink)), options(std::move(options)),
          separator(this->options.csv_style == Csv_style::excel_de ? ';' : ',')
    {
    }

    void Begin(const analysis::Control_sample&, Difference_test,
               const std::optional<analysis::Draw_options>& extras) override
    {
        // The CSV header is only the column names, so the control figures and the test go unused
        // here.
        Begin_columns(Column_names(extras.has_value()), {});
    }

    void Begin_columns(const std::vector<std::string>& names, const std::string&) override
    {
        // The byte-order mark tells Excel the file is UTF-8.
        if (options.csv_style == Csv_style::excel_de) sink("\xEF\xBB\xBF");
        // Names go through the same Line as data; header=true keeps them from being
        // formula-guarded.
        Write_row_text(Line(std::vector<Cell>(names.begin(), names.end()), true));
    }

    // Reads only members fixed at construction, so threads may call it at once.
    std::string Row_text(const std::vector<Cell>& cells) const override { return Line(cells, false); }

    void Write_row_text(std::string_view text) override { sink(text); }

    void End() override {}

private:
    std::string Line(const std::vector<Cell>& cells, bool header) const
    {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) line += separator;
            std::visit(
                [&](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    // An empty (monostate) cell adds nothing, which leaves two separators side by
                    // side.
                    if constexpr (std::is_same_v<T, double>)
                        Append_number(line, value);
                    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::uint64_t>)
                        line += std::to_string(value);
                    else if constexpr (std::is_same_v<T, std::string>)
                        line += Csv_quoted(header ? std::string(value) : Formula_safe(value), separator);
                },
                cells[i]);
        }
        // Every line gets this column: the header gets its name, and each row gets the same option
        // text.
        if (!options.higher_is_worse.empty())
            line += separator + Csv_quoted(header ? "higher_is_worse" : options.higher_is_worse, separator);
        // RFC 4180 ends each record with CR LF in both styles.
        line += "\r\n";
        return line;
    }

    void Append_number(std::string& line, double value) const
    {
        const std::size_t start = line.size();
        Append_shortest_text(line, value);
        // Only the characters from start onward change, so earlier separators stay as they are. In
        // excel_de, 0.5 becomes "0,5".
        if (options.csv_style == Csv_style::excel_de) std::replace(line.begin() + start, line.end(), '.', ',');
    }

    Sink sink;
    Table_options options;
    char separator;
};

} // namespace

// Maps an empty cell and a non-finite double to null; ints, unsigned seeds and texts keep their
// own JSON type.
nlohmann::ordered_json Json_value(const Cell& cell)
{
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return nullptr;
            else if constexpr (std::is_same_v<T, double>)
                return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(nullptr);
            else
                return value;
        },
        cell);
}

namespace {

// The opening, then each patient as an object of its own, then the closing:
// the array is never held whole.
class Json_writer final : public Table_writer {
public:
    Json_writer(Sink sink, std::string higher_is_worse)
        : sink(std::move(sink)), higher_is_worse(std::move(higher_is_worse))
    {
    }

    void Begin(const analysis::Control_sample& control, Difference_test test,
               const std::optional<analysis::Draw_options>& extras) override
    {
        names = Column_names(extras.has_value());
        nlohmann::ordered_json figures = {{"mX", control.mX}, {"sX", control.sX}, {"mY", control.mY},
                                          {"sY", control.sY}, {"r", control.r},   {"n", control.n}};
        std::string opening =
            "{\"control\": " + figures.dump() + ", \"test\": " + nlohmann::json(Test_name(test)).dump();
        if (extras)
            opening += ", \"draws\": " + std::to_string(extras->draws) + ", \"seed\": " + std::to_string(extras->seed) +
                       ", \"prior\": " + nlohmann::json(Prior_name(extras->prior)).dump();
        if (!higher_is_worse.empty())
            opening += ", \"higher_is_worse\": " + nlohmann::json(higher_is_worse).dump();
        // Leaves both the object and the patients array open for End to close.
        sink(opening + ", \"patients\": [");
    }

    void Begin_columns(const std::vector<std::string>& column_names, const std::string& json_members) override
    {
        names = column_names;
        // json_members is inserted as given and followed by a comma.
        sink("{" + json_members + ", \"patients\": [");
    }

    std::string Row_text(const std::vector<Cell>& cells) const override
    {
        nlohmann::ordered_json patient = nlohmann::ordered_json::object();
        // Cells are matched to names by position, so a row may not hold more cells than the names
        // set by Begin.
        for (size_t i = 0; i < cells.size(); ++i) patient[names[i]] = Json_value(cells[i]);
        // With error_handler_t::replace, invalid UTF-8 in a text cell is replaced rather than
        // making dump throw.
        return patient.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }

    void Write_row_text(std::string_view text) override
    {
        // Only the first row is not preceded by a comma, which keeps the array valid whatever the
        // row count.
        sink(rows++ == 0 ? "\n" : ",\n");
        sink(text);
    }

    // With no rows the text ends as "patients": []} on one line.
    void End() override { sink(rows == 0 ? "]}\n" : "\n]}\n"); }

private:
    Sink sink;
    std::string higher_is_worse;
    std::vector<std::string> names;
    long rows = 0;
};

} // namespace

std::vector<Cell> Row_cells(const std::string& id, Difference_test test, const Patient_outcome& outcome, bool extras)
{
    // Counting from Column_names gives a failed row the same width as a full one.
    const size_t columns = Column_names(extras).size();
    std::vector<Cell> cells;
    cells.reserve(columns);
    cells.emplace_back(id);
    if (!outcome.result) {
        // A failed row: its id, the test asked for and the reason.
        cells.resize(columns);
        cells[3] = Test_name(test);
        cells.back() = outcome.error;
        return cells;
    }
    const analysis::Analysis_result& r = *outcome.result;
    const analysis::Difference_result& d = r.difference;
    // A successful result must come with its table figures; value() throws
    // std::bad_optional_access otherwise.
    const analysis::Table_figures& exact = outcome.table.value();
    cells.insert(cells.end(), {r.zX, r.zY, Test_name(d.kind), d.t, d.df, exact.p_two_tailed, exact.estimate});
    // Without limits, two empty cells keep every later column in place.
    if (d.limits)
        cells.insert(cells.end(), {exact.limits.lower, exact.limits.upper});
    else
        cells.insert(cells.end(), 2, std::monostate());
    Add_deficit(cells, r.deficit_x, exact.x);
    Add_deficit(cells, r.deficit_y, exact.y);
    cells.emplace_back(Verdict_name(r.verdict));
    // When extras are asked for, the result must hold them; value() throws otherwise.
    if (extras) Add_extras(cells, r.extras.value(), exact);
    // A row whose limits are out of reach keeps its tests, with the reason.
    if (outcome.error.empty())
        cells.emplace_back(std::monostate());
    else
        cells.emplace_back(outcome.error);
    return cells;
}

std::unique_ptr<Table_writer> Make_table_writer(Table_format format, Sink sink, Table_options options)
{
    // The JSON writer takes only higher_is_worse, so csv_style has no effect on JSON.
    if (format == Table_format::json) return std::make_unique<Json_writer>(std::move(sink), options.higher_is_worse);
    return std::make_unique<Csv_writer>(std::move(sink), std::move(options));
}

std::string Formula_safe(std::string_view text)
{
    // Only the first character matters. An empty text, or one starting with any other character,
    // is returned as it is.
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos)
        return std::string(text);
    // A signed figure such as "-1.5", read with a decimal point, stays unchanged so a spreadsheet
    // still reads it as a number.
    if (Read_number_cell(text, Decimal_mark::point).kind == Number_cell::Kind::number) return std::string(text);
    // Example: "=SUM(A1)" becomes "'=SUM(A1)".
    return std::string("'").append(text);
}

std::string Csv_quoted(std::string_view text, char separator)
{
    if (text.find_first_of("\"\r\n") == std::string_view::npos && text.find(separator) == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        // Each inner quote is doubled: a"b becomes "a""b".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace series

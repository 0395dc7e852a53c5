/*
 * Builds each patient's row as a list of cells whose order follows Column_names, with or without
 * the Bayesian extras. It hands them to a CSV or a JSON Table_writer, and that writer passes text
 * straight to the caller's sink. Begin, then any number of Row calls, then End is the order the
 * writers expect. The JSON writer takes its keys from the column names chosen in Begin.
 */
#include "table.h"

#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "numbers.h"

namespace cli {

namespace {

using analysis::Difference_test;

// Any verdict other than strong or classical, no_dissociation included, reads "none".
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

// Five cells in the order of the tX, pX, pctX, pctX_lo, pctX_hi columns (and their Y twins).
void Add_deficit(std::vector<Cell>& cells, const analysis::Deficit_result& d)
{
    cells.insert(cells.end(), {d.t, d.p, d.estimate, d.limits.lower, d.limits.upper});
}

void Add_estimate(std::vector<Cell>& cells, const analysis::Interval_estimate& e)
{
    cells.insert(cells.end(), {e.value, e.lower, e.upper});
}

// Adds 27 cells: 6 for the two zcc estimates, 6 for each Bayesian deficit, and 9 for the
// difference. With the 21 core cells before them and the error cell after them, they fill the 49
// columns of the extras list.
void Add_extras(std::vector<Cell>& cells, const analysis::Extras& e)
{
    Add_estimate(cells, e.zcc_x);
    Add_estimate(cells, e.zcc_y);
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
    explicit Csv_writer(Sink sink) : sink(std::move(sink)) {}

    void Begin(const analysis::Control_sample&, Difference_test,
               const std::optional<analysis::Draw_options>& extras) override
    {
        // The header is written as an ordinary row of text cells, so names holding a comma would
        // be quoted like any other field.
        const auto& names = Column_names(extras.has_value());
        Row(std::vector<Cell>(names.begin(), names.end()));
    }

    void Row(const std::vector<Cell>& cells) override
    {
        line.clear();
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) line += ',';
            // An empty cell adds nothing, which leaves two commas side by side; doubles take their
            // shortest text and strings are quoted only when needed.
            std::visit(
                [this](const auto& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, double>)
                        line += Shortest_text(value);
                    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, std::uint64_t>)
                        line += std::to_string(value);
                    else if constexpr (std::is_same_v<T, std::string>)
                        line += Csv_quoted(value);
                },
                cells[i]);
        }
        // Each record ends in CR LF; line is a member so its capacity is reused from row to row.
        line += "\r\n";
        sink(line);
    }

    void End() override {}

private:
    Sink sink;
    std::string line;
};

} // namespace

nlohmann::ordered_json Json_value(const Cell& cell)
{
    return std::visit(
        [](const auto& value) -> nlohmann::ordered_json {
            using T = std::decay_t<decltype(value)>;
            // JSON has no NaN or infinity, so non-finite doubles become null, like empty cells.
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
    explicit Json_writer(Sink sink) : sink(std::move(sink)) {}

    void Begin(const analysis::Control_sample& control, Difference_test test,
               const std::optional<analysis::Draw_options>& extras) override
    {
        // Column_names returns a function-local static, so the pointer stays valid after Begin;
        // Row needs Begin to have run first.
        names = &Column_names(extras.has_value());
        nlohmann::ordered_json figures = {{"mX", control.mX}, {"sX", control.sX}, {"mY", control.mY},
                                          {"sY", control.sY}, {"r", control.r},   {"n", control.n}};
        std::string opening =
            "{\"control\": " + figures.dump() + ", \"test\": " + nlohmann::json(Test_name(test)).dump();
        if (extras)
            opening += ", \"draws\": " + std::to_string(extras->draws) + ", \"seed\": " + std::to_string(extras->seed) +
                       ", \"prior\": " + nlohmann::json(Prior_name(extras->prior)).dump();
        sink(opening + ", \"patients\": [");
    }

    void Row(const std::vector<Cell>& cells) override
    {
        nlohmann::ordered_json patient = nlohmann::ordered_json::object();
        for (size_t i = 0; i < cells.size(); ++i) patient[(*names)[i]] = Json_value(cells[i]);
        // The first patient follows the opening bracket with a bare line feed and later ones are
        // prefixed with a comma. The replace handler stands in for invalid UTF-8 in an id or
        // message instead of throwing.
        sink((rows++ == 0 ? "\n" : ",\n") + patient.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
    }

    // With no rows the output ends as "patients": []} on one line.
    void End() override { sink(rows == 0 ? "]}\n" : "\n]}\n"); }

private:
    Sink sink;
    const std::vector<std::string>* names = nullptr;
    long rows = 0;
};

} // namespace

const std::vector<std::string>& Column_names(bool extras)
{
    static const std::vector<std::string> core = {
        "id",  "zX",      "zY",      "test", "t",  "df",   "p_two_tailed", "pct",     "pct_lo",  "pct_hi",  "tX",
        "pX",  "pctX",    "pctX_lo", "pctX_hi", "tY", "pY", "pctY",         "pctY_lo", "pctY_hi", "verdict", "error",
    };
    // Built once: core without its final "error", then the 28 extra names, which end with "error"
    // again, so the error column stays last in both lists.
    static const std::vector<std::string> with_extras = [] {
        std::vector<std::string> names(core.begin(), core.end() - 1);
        names.insert(names.end(), {
            "zccX",        "zccX_lo",     "zccX_hi",     "zccY",        "zccY_lo",     "zccY_hi",  "btd_pX",
            "btd_pctX",    "btd_pctX_lo", "btd_pctX_hi", "btd_zccX_lo", "btd_zccX_hi", "btd_pY",   "btd_pctY",
            "btd_pctY_lo", "btd_pctY_hi", "btd_zccY_lo", "btd_zccY_hi", "zdcc",        "zdcc_lo",  "zdcc_hi",
            "bsdt_p",      "bsdt_pct",    "bsdt_pct_lo", "bsdt_pct_hi", "draws",       "seed",     "error",
        });
        return names;
    }();
    return extras ? with_extras : core;
}

// Any test other than unstandardized is named "rsdt".
std::string Test_name(Difference_test test) { return test == Difference_test::unstandardized ? "udt" : "rsdt"; }

std::string Prior_name(analysis::Prior prior)
{
    return prior == analysis::Prior::calibrated ? "calibrated" : "standard";
}

std::vector<Cell> Row_cells(const std::string& id, Difference_test test, const Patient_outcome& outcome, bool extras)
{
    const size_t columns = Column_names(extras).size();
    std::vector<Cell> cells;
    cells.reserve(columns);
    cells.emplace_back(id);
    // Resizing fills the row with empty cells up to the full column count; index 3 is the "test"
    // column and the last is "error".
    if (!outcome.result) {
        // A failed row: its id, the test asked for and the reason.
        cells.resize(columns);
        cells[3] = Test_name(test);
        cells.back() = outcome.error;
        return cells;
    }
    const analysis::Analysis_result& r = *outcome.result;
    const analysis::Difference_result& d = r.difference;
    cells.insert(cells.end(), {r.zX, r.zY, Test_name(d.kind), d.t, d.df, d.p_two_tailed, d.estimate});
    // Without limits the pct_lo and pct_hi cells stay empty, so the row keeps its column count.
    if (d.limits)
        cells.insert(cells.end(), {d.limits->lower, d.limits->upper});
    else
        cells.insert(cells.end(), 2, std::monostate());
    Add_deficit(cells, r.deficit_x);
    Add_deficit(cells, r.deficit_y);
    cells.emplace_back(Verdict_name(r.verdict));
    if (extras) Add_extras(cells, r.extras.value());
    cells.emplace_back(std::monostate());
    return cells;
}

std::unique_ptr<Table_writer> Make_table_writer(Table_format format, Sink sink)
{
    // Any format other than json gives CSV.
    if (format == Table_format::json) return std::make_unique<Json_writer>(std::move(sink));
    return std::make_unique<Csv_writer>(std::move(sink));
}

std::string Csv_quoted(std::string_view text)
{
    // Text without a comma, quote, CR or LF is returned as it stands; otherwise a"b becomes
    // "a""b".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

} // namespace cli

/*
 * Adds the optional label and sentence columns to the deficit table by wrapping its row builders.
 * Worded_deficit_columns gives the widened column list, and Worded_deficit_cells wraps the
 * computed and failed callbacks so that each row gets its cells at the same places. Positions are
 * always looked up in the columns without the wording, and insertion goes right to left so that
 * the first position found stays valid. The sentence is built from the row's own figures, read
 * back by column name.
 */
#include "deficit_wording.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "result_sentences.h"

namespace series {

namespace {

std::size_t Index_of(const std::vector<std::string>& columns, const std::string& name)
{
    // A name not in columns gives columns.size(), so Number's at() then throws std::out_of_range.
    return static_cast<std::size_t>(std::distance(columns.begin(), std::find(columns.begin(), columns.end(), name)));
}

// A figure of the row; NaN for an empty cell.
double Number(const std::vector<Cell>& cells, const std::vector<std::string>& columns, const std::string& name)
{
    // n and df are int cells and are widened to double; an empty or text cell gives NaN.
    const Cell& cell = cells.at(Index_of(columns, name));
    if (const double* value = std::get_if<double>(&cell)) return *value;
    if (const int* value = std::get_if<int>(&cell)) return *value;
    return std::nan("");
}

// The wording's cells go in from the right, so that the error column's
// place is found before the label shifts it.
void Insert(std::vector<Cell>& cells, const std::vector<std::string>& columns, const Deficit_wording& wording,
            Cell label, Cell sentence)
{
    // Example without the Bayesian columns: error is at 17, so the sentence goes in at 17 first,
    // then the label at 13 (pct_median is 12), left of it.
    if (wording.sentences) cells.insert(cells.begin() + static_cast<long>(Index_of(columns, "error")), sentence);
    if (wording.labels) cells.insert(cells.begin() + static_cast<long>(Index_of(columns, "pct_median") + 1), label);
}

Deficit_figures Figures_of(const std::vector<Cell>& cells, const std::vector<std::string>& columns,
                           const Deficit_options& options, const analysis::Covariate_model& model, double score)
{
    const auto number = [&](const std::string& name) { return Number(cells, columns, name); };
    Deficit_figures f;
    f.score = score;
    f.mean = model.task_mean;
    f.sd = model.task_sd;
    f.n = model.n;
    f.covariates = options.covariates;
    f.predicted = number("predicted");
    // df was stored as an int cell; it is read back as a double and cast back.
    f.result.test = {number("t"), static_cast<int>(number("df")), number("p")};
    f.result.alternative = options.test.alternative;
    // The interval's level comes from the options, the same level the test used.
    f.result.below = {number("pct"), number("pct_lo"), number("pct_hi"), options.test.level};
    return f;
}

Cell Text_or_empty(const std::string& text)
{
    // An empty sentence becomes an empty cell rather than an empty text.
    if (text.empty()) return std::monostate();
    return text;
}

} // namespace

std::vector<std::string> Worded_deficit_columns(const std::vector<std::string>& columns,
                                                const Deficit_wording& wording)
{
    std::vector<std::string> names = columns;
    // The same positions and order as Insert, so that names and cells line up.
    if (wording.sentences) names.insert(names.begin() + static_cast<long>(Index_of(columns, "error")), "sentence");
    if (wording.labels) names.insert(names.begin() + static_cast<long>(Index_of(columns, "pct_median") + 1), "label");
    return names;
}

Row_cells_of Worded_deficit_cells(const Row_cells_of& cells, const std::vector<std::string>& columns,
                                  const Deficit_wording& wording, const Deficit_options& options,
                                  const analysis::Covariate_model& model)
{
    // With no wording the callbacks are returned unchanged, as Worded_deficit_columns returns the
    // columns unchanged.
    if (!wording.sentences && !wording.labels) return cells;
    Row_cells_of worded;
    // [=] copies cells, columns, wording, options and the model into the closure, so the wrapper
    // does not depend on the arguments living on.
    worded.computed = [=](const std::string& id, const analysis::Vector& values) {
        Computed_row row = cells.computed(id, values);
        Cell label, sentence;
        if (wording.labels) {
            const auto rank = Label_percentile(Number(row.cells, columns, "pct"), *wording.labels);
            // No rank gives an empty label cell.
            if (rank) label = std::string(wording.language == Language::de ? rank->de : rank->en);
        }
        if (wording.sentences)
            sentence = Text_or_empty(
                Deficit_sentence(Figures_of(row.cells, columns, options, model, values.at(0)), wording.language));
        Insert(row.cells, columns, wording, label, sentence);
        return row;
    };
    worded.failed = [=](const std::string& id, const std::string& error) {
        std::vector<Cell> row = cells.failed(id, error);
        // Failed rows get empty cells at the same places, so that every row is as wide as the
        // widened columns.
        Insert(row, columns, wording, std::monostate(), std::monostate());
        return row;
    };
    return worded;
}

} // namespace series

/*
 * Writes a power table whole as text. For CSV, it collects each line from the table writer into
 * one string: first the Power_columns header, then one row per Power_row. For JSON, it dumps a
 * head object holding the question, the effect, the simulation settings and the search summary. It
 * then drops the closing brace and appends a "rows" array, one object per row keyed by the column
 * names, each on its own line.
 */
#include "power_table_text.h"

#include <nlohmann/json.hpp>

#include "table.h"
#include "test_descriptors.h"

namespace series {

std::string Power_csv_text(const Power_request& request, const Power_table& table)
{
    std::string text;
    const auto writer = Make_table_writer(Table_format::csv, [&](std::string_view line) { text += line; });
    // The column names become string cells, so the header goes through the same CSV quoting as the
    // rows.
    writer->Row(std::vector<Cell>(Power_columns().begin(), Power_columns().end()));
    for (const auto& row : table.rows) writer->Row(Power_cells(request, row));
    return text;
}

std::string Power_json_text(const Power_request& request, const Power_table& table)
{
    const analysis::Power_question& q = request.question;
    const analysis::Test_descriptor& test = analysis::Descriptor_of(q.test);
    nlohmann::ordered_json head = {
        {"test", test.name}, {"alternative", analysis::Name_of(q.alternative)}, {"alpha", q.alpha}};
    const bool two_tasks = analysis::Is_two_task(q.test);
    // A single-task test gives one-element arrays, and a two-task test gives [x, y].
    auto figures = [two_tasks](double x, double y) {
        return two_tasks ? nlohmann::ordered_json::array({x, y}) : nlohmann::ordered_json::array({x});
    };
    head["case"] = figures(q.case_x, q.case_y);
    head["mean"] = figures(q.mean_x, q.mean_y);
    head["sd"] = figures(q.sd_x, q.sd_y);
    if (two_tasks) head["r"] = q.r;
    if (analysis::Has_covariate(q.test))
        head["covariate"] = {
            {"mean", q.covariate_mean}, {"sd", q.covariate_sd}, {"r", q.covariate_r}, {"case", q.case_covariate}};
    head["effect"] = analysis::Standardized_effect(q);
    if (analysis::Is_simulated(q.test)) {
        head["simulations"] = request.simulation.simulations;
        // Draws are written only for tests whose descriptor uses them.
        if (test.draws) head["draws"] = request.simulation.draws;
        head["seed"] = request.simulation.seed;
    }
    if (table.search) {
        // The search summary gives the last size tried and its power, together with whether that
        // power reached the target.
        const analysis::Power_at_n& last = table.search->tried.back();
        head["search"] = {{"target", *request.target},
                          {"step_gain", request.step_gain},
                          {"n", last.n},
                          {"power", last.power},
                          {"reached", table.search->stop == analysis::Search_stop::reached}};
    }
    std::string text = head.dump();
    text.pop_back(); // the closing brace; the rows follow
    text += ", \"rows\": [";
    const auto& columns = Power_columns();
    for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::vector<Cell> cells = Power_cells(request, table.rows[i]);
        nlohmann::ordered_json row = nlohmann::ordered_json::object();
        // Cells are paired with the column names by position, so Power_cells must keep the column
        // order.
        for (size_t k = 0; k < columns.size(); ++k) row[columns[k]] = Json_value(cells[k]);
        // A comma comes before every row but the first, so the array has no trailing comma.
        text += (i == 0 ? "\n" : ",\n") + row.dump();
    }
    // An empty table closes as "rows": []} with no line break inside the brackets.
    text += table.rows.empty() ? "]}\n" : "\n]}\n";
    return text;
}

} // namespace series

// The page's table of change over time: see change_table.h.

#include "change_table.h"

#include <cmath>

#include "numbers.h"

namespace web {

namespace {

// These are the leading columns: id and the patient's two scores at 0 to 2, then the exact test's
// eleven figures at 3 to 13 and the extrapolated flag at 14. Change_cells writes by position in
// exactly this order.
const std::vector<std::string> Exact_columns = {
    "id", "baseline", "retest", "predicted", "t", "df", "p", "pct", "pct_lo", "pct_hi", "pct_median",
    "z", "z_lo", "z_hi", "extrapolated"};
// The Bayesian route's seven columns follow the index pairs and come before error.
const std::vector<std::string> Bayes_columns = {"bayes_p", "bayes_pct", "bayes_pct_lo", "bayes_pct_hi",
                                                "bayes_z", "bayes_z_lo", "bayes_z_hi"};

// The list is the exact columns, then one z and one p column per index in All_change_indices
// order, then the Bayesian ones if asked, with error last. With seven indices that is 30 columns,
// or 37 with bayes.
std::vector<std::string> Names(bool bayes)
{
    std::vector<std::string> names = Exact_columns;
    for (const auto index : analysis::All_change_indices) {
        const std::string name(Change_index_name(index));
        names.push_back("rci_" + name + "_z");
        names.push_back("rci_" + name + "_p");
    }
    if (bayes) names.insert(names.end(), Bayes_columns.begin(), Bayes_columns.end());
    names.push_back("error");
    return names;
}

// A figure that is not finite (a limit beyond the search) stays empty.
series::Cell Number(double value)
{
    if (!std::isfinite(value)) return std::monostate{};
    return value;
}

// This words a refusal in the form "fault: figure = value", the value in its shortest text.
std::string Refusal_text(const analysis::Change_refusal& refusal)
{
    return std::string(Change_fault_name(refusal.fault)) + ": " + std::string(Change_figure_name(refusal.figure)) +
           " = " + series::Shortest_text(refusal.value);
}

} // namespace

// Both lists are built once on the first call and live for the program, so the returned reference
// stays valid. Change_cells sizes every row from the same list.
const std::vector<std::string>& Change_column_names(bool bayes)
{
    static const std::vector<std::string> plain = Names(false), with_bayes = Names(true);
    return bayes ? with_bayes : plain;
}

std::vector<series::Cell> Change_cells(const Change_row& row, bool bayes)
{
    // Every cell starts empty, so absent figures need no writing, and the last cell is always the
    // error column.
    std::vector<series::Cell> cells(Change_column_names(bayes).size());
    cells[0] = row.id;
    // A row with an error gets no scores, while a refused row without an error still shows them.
    if (row.error.empty()) {
        cells[1] = Number(row.patient.baseline);
        cells[2] = Number(row.patient.retest);
    }
    size_t at = 3;
    if (const auto& e = row.exact) {
        for (const double value : {e->predicted, e->t, e->df, e->p, e->pct, e->pct_lo, e->pct_hi, e->pct_median, e->z,
                                   e->z_lo, e->z_hi})
            cells[at++] = Number(value);
        // The flag is written as the integer 1 or 0.
        cells[at++] = e->extrapolated ? 1 : 0;
        // Each index writes z before p, matching the header order built by Names.
        for (const auto index : analysis::All_change_indices) {
            cells[at++] = Number(e->Index(index).z);
            cells[at++] = Number(e->Index(index).p);
        }
    }
    if (const auto& b = row.bayes) {
        // The position is set here because without exact figures it is still 3. The Bayesian block
        // starts after the exact columns and two per index, at 29 with seven indices.
        at = Exact_columns.size() + 2 * analysis::All_change_indices.size();
        for (const double value : {b->p, b->pct.value, b->pct.lower, b->pct.upper, b->z.value, b->z.lower, b->z.upper})
            cells[at++] = Number(value);
    }
    // A refusal's text wins over the error text when both are set.
    if (row.refusal) cells.back() = Refusal_text(*row.refusal);
    else if (!row.error.empty()) cells.back() = row.error;
    return cells;
}

std::string_view Change_fault_name(analysis::Change_fault fault)
{
    using analysis::Change_fault;
    switch (fault) {
    case Change_fault::too_few_controls: return "too_few_controls";
    case Change_fault::correlation_out_of_range: return "correlation_out_of_range";
    case Change_fault::sd_not_positive: return "sd_not_positive";
    case Change_fault::reliability_out_of_range: return "reliability_out_of_range";
    case Change_fault::level_out_of_range: return "level_out_of_range";
    case Change_fault::not_finite: return "not_finite";
    }
    return "not_finite";
}

std::string_view Change_figure_name(analysis::Change_figure figure)
{
    using analysis::Change_figure;
    switch (figure) {
    case Change_figure::n: return "n";
    case Change_figure::baseline_mean: return "baseline_mean";
    case Change_figure::baseline_sd: return "baseline_sd";
    case Change_figure::retest_mean: return "retest_mean";
    case Change_figure::retest_sd: return "retest_sd";
    case Change_figure::r: return "r";
    case Change_figure::reliability: return "reliability";
    case Change_figure::level: return "level";
    case Change_figure::patient_baseline: return "patient_baseline";
    case Change_figure::patient_retest: return "patient_retest";
    case Change_figure::control_score: return "control_score";
    case Change_figure::distance_from_predicted: return "distance_from_predicted";
    case Change_figure::observed_change: return "observed_change";
    }
    return "n";
}

std::string_view Change_index_name(analysis::Change_index index)
{
    using analysis::Change_index;
    switch (index) {
    case Change_index::plain: return "plain";
    case Change_index::practice: return "practice";
    case Change_index::practice_two_sem: return "practice_two_sem";
    case Change_index::practice_sd_diff: return "practice_sd_diff";
    case Change_index::practice_pooled: return "practice_pooled";
    case Change_index::srb_population: return "srb_population";
    case Change_index::srb_sample: return "srb_sample";
    }
    return "plain";
}

} // namespace web

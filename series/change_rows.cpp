/*
 * Lays out one patient's change-over-time row as typed cells. The column names are built once: the
 * exact test's columns, two per reliable-change index, the optional Bayesian columns and a last
 * error column. Change_cells and Change_failed_cells fill those same positions. The controls come
 * either as summary figures or as raw scores, and each call dispatches on whichever is held.
 */
#include "change_rows.h"

#include "row_errors.h"

namespace series {

namespace {

// These 17 names match, position by position, the first 17 cells that Change_cells writes.
const std::vector<std::string> Exact_columns = {
    "id",   "t1",     "t2",     "slope",      "intercept", "predicted", "s",    "t",   "df",
    "p",    "pct",    "pct_lo", "pct_hi",     "pct_median", "z",        "z_lo", "z_hi"};

// One name per index, in the order of analysis::All_change_indices.
const std::vector<std::string> Index_names = {"rci_plain",
                                              "rci_practice",
                                              "rci_practice_two_sem",
                                              "rci_practice_sd_diff",
                                              "rci_practice_pooled",
                                              "rci_srb_population",
                                              "rci_srb_sample"};

const std::vector<std::string> Bayes_columns = {"b_p", "b_pct", "b_pct_lo", "b_pct_hi", "b_z_lo", "b_z_hi", "draws", "seed"};

// With the seven index names this makes 17 + 14 + 1 = 32 names, or 40 with the eight Bayesian
// columns.
std::vector<std::string> Names(bool bayes)
{
    std::vector<std::string> names = Exact_columns;
    for (const auto& index : Index_names) names.insert(names.end(), {index, index + "_p"});
    if (bayes) names.insert(names.end(), Bayes_columns.begin(), Bayes_columns.end());
    names.push_back("error");
    return names;
}

} // namespace

const std::vector<std::string>& Change_column_names(bool bayes)
{
    // Both lists are built on the first call and then kept, so the references returned stay valid
    // for the rest of the program.
    static const std::vector<std::string> with = Names(true), without = Names(false);
    return bayes ? with : without;
}

analysis::Change_controls Change_figures_of(const Change_control_sample& controls)
{
    // Summary figures pass through unchanged; raw scores are summarised, which may throw
    // EChange_refused.
    if (const auto* figures = std::get_if<analysis::Change_controls>(&controls)) return *figures;
    return analysis::Change_controls_of(std::get<std::vector<analysis::Change_scores>>(controls));
}

std::optional<analysis::Change_refusal> Change_controls_problem(const Change_control_sample& controls,
                                                                const Change_row_options& options)
{
    analysis::Change_controls figures;
    try {
        figures = Change_figures_of(controls);
    } catch (const analysis::EChange_refused& e) {
        return e.refusal;
    }
    // A patient at the controls' means has no fault of its own, so any fault
    // found is the controls'.
    return analysis::Change_problem(figures, {figures.baseline_mean, figures.retest_mean}, options.change);
}

Change_row Change_row_of(const Change_control_sample& controls, const analysis::Change_scores& patient,
                         const Change_row_options& options)
{
    return std::visit(
        [&](const auto& sample) {
            Change_row row;
            row.exact = analysis::Change_test(sample, patient, options.change);
            if (options.bayes)
                row.bayes = analysis::Bayesian_change_test(sample, patient, options.change.test, *options.bayes);
            return row;
        },
        controls);
}

std::vector<Cell> Change_cells(const std::string& id, const analysis::Change_scores& patient, const Change_row& row)
{
    const analysis::Change_over_time& c = row.exact;
    // s is the discrepancy's standard error, so that t = (t2 - predicted) / s
    // reads off the row; deficit's s is the standard error of estimate.
    std::vector<Cell> cells = {id,    patient.baseline, patient.retest, c.slope,  c.intercept, c.predicted,
                               c.s,    c.t,             c.df,           c.p,      c.pct,       c.pct_lo,
                               c.pct_hi, c.pct_median,  c.z,            c.z_lo,   c.z_hi};
    for (const auto index : analysis::All_change_indices) {
        const analysis::Reliable_change& rci = c.Index(index);
        cells.insert(cells.end(), {rci.z, rci.p});
    }
    if (const auto& b = row.bayes)
        cells.insert(cells.end(), {b->p, b->pct.value, b->pct.lower, b->pct.upper, b->z.lower, b->z.upper, b->draws,
                                   b->seed});
    // The error cell holds the out-of-range reason only when a limit lies beyond the search;
    // otherwise it stays empty.
    if (c.limits_out_of_range)
        cells.emplace_back(Limits_out_of_range_reason());
    else
        cells.emplace_back(std::monostate());
    return cells;
}

std::vector<Cell> Change_failed_cells(const std::string& id, const std::optional<analysis::Change_scores>& patient,
                                      const std::string& reason, bool bayes)
{
    std::vector<Cell> cells = {id};
    if (patient) cells.insert(cells.end(), {patient->baseline, patient->retest});
    // Resizing fills each missing column with an empty cell, and the last column, error, then
    // takes the reason. Without Bayes this gives 32 cells: id, t1, t2, 28 empty cells and the
    // reason.
    cells.resize(Change_column_names(bayes).size());
    cells.back() = reason;
    return cells;
}

} // namespace series

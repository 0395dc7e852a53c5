/*
 * Builds the deficit table's column names and its rows. A computed row runs the covariate deficit
 * test on a patient's task score and covariates, and the Bayesian test as well when draws are
 * given. It then appends the figures in the same order Deficit_columns lists them. A failed row
 * keeps id, task and model name, leaves the figures as default cells and puts the error in the
 * last cell. Both kinds of row rely on error being the last column.
 */
#include "deficit_rows.h"

#include "bayesian_covariate_deficit.h"
#include "row_errors.h"

namespace series {

std::vector<std::string> Deficit_columns(bool bayes)
{
    // The 17 names before the Bayesian ones must stay in the order Deficit_row appends its cells.
    std::vector<std::string> names = {"id",     "task",       "covariates", "n", "df",   "predicted",
                                      "s",      "t",          "p",          "pct", "pct_lo", "pct_hi",
                                      "pct_median", "z",      "z_lo",       "z_hi", "extrapolated"};
    // The Bayesian columns go after extrapolated and before error, so error is last either way.
    if (bayes) names.insert(names.end(), {"b_p", "b_pct", "b_pct_lo", "b_pct_hi", "b_z_lo", "b_z_hi", "draws", "seed"});
    names.push_back("error");
    return names;
}

std::string Model_name(const std::vector<std::string>& covariates)
{
    std::string text;
    // A "+" goes before every name but the first, e.g. {"age", "education"} gives "age+education";
    // no covariates give "".
    for (const auto& name : covariates) text += (text.empty() ? "" : "+") + name;
    return text;
}

std::string Extrapolation_reason(const analysis::Covariate_model& model)
{
    // A model without ranges was fitted from summary figures, so extrapolation can only be judged
    // by distance from the mean.
    return model.ranges.empty() ? "more than 2.5 SD from the controls' mean" : "outside the controls' range";
}

std::vector<Cell> Deficit_failed_row(const std::string& id, const Deficit_options& options, const std::string& error)
{
    std::vector<Cell> cells = {id, options.task, Model_name(options.covariates)};
    // Pads with default cells to the table's full width, with or without the Bayesian columns.
    cells.resize(Deficit_columns(options.bayes.has_value()).size());
    cells.back() = error;
    return cells;
}

Computed_row Deficit_row(const std::string& id, const Deficit_options& options, const analysis::Covariate_model& model,
                         const analysis::Vector& values)
{
    // values[0] is the task score; the rest are the covariates in the order of options.covariates.
    const double y0 = values[0];
    const analysis::Vector x0(values.begin() + 1, values.end());
    const auto d = analysis::Covariate_deficit_test(model, y0, x0, options.test);
    std::optional<analysis::Bayesian_covariate_deficit> bayes;
    if (options.bayes) bayes = analysis::Bayesian_covariate_deficit_test(model, y0, x0, options.test, *options.bayes);

    Computed_row row;
    // Index 1 is the first covariate in values, since index 0 is the score.
    if (d.extrapolated)
        row.notes.push_back({1, "a covariate lies " + Extrapolation_reason(model) + "; the predicted score is extrapolated"});
    std::vector<Cell>& cells = row.cells;
    cells = {id, options.task, Model_name(options.covariates)};
    cells.insert(cells.end(), {d.n, d.df, d.predicted, d.s, d.t, d.p, d.pct.value, d.pct.lower, d.pct.upper,
                               d.pct_median, d.z.value, d.z.lower, d.z.upper,
                               std::string(d.extrapolated ? "yes" : "no")});
    if (bayes)
        cells.insert(cells.end(), {bayes->p, bayes->pct.value, bayes->pct.lower, bayes->pct.upper, bayes->z.lower,
                                   bayes->z.upper, bayes->draws, bayes->seed});
    // The last cell fills the error column: empty for a usable row, or the reason the interval
    // limits are out of range.
    if (d.limits_out_of_range)
        cells.emplace_back(Limits_out_of_range_reason());
    else
        cells.emplace_back(std::monostate());
    return row;
}

} // namespace series

// deficit(): one task per patient against the controls, with or without
// covariates: the rows of the case-series library's deficit table, as
// talvern-cli writes them (the exact test, and the Bayesian test when asked
// for), one row per patient.

#include <algorithm>

#include "border.h"
#include "deficit_rows.h"

// controls: the task first, then the covariates (see Summary_of); covariates:
// one row per patient, one column per covariate.
// [[Rcpp::export(.deficit_rows)]]
Rcpp::List Deficit_rows(Rcpp::List controls, Rcpp::NumericVector score, Rcpp::NumericMatrix covariates,
                        std::string alternative, double level, bool bayes, int draws, double seed)
{
    const analysis::Control_summary summary = talvern_r::Summary_of(controls);
    std::vector<int> covariate_indexes;
    for (int i = 1; i < summary.Variables(); ++i) covariate_indexes.push_back(i);
    analysis::Covariate_model model;
    try {
        model = analysis::Fit_covariate_model(summary, 0, covariate_indexes);
    } catch (const analysis::ECovariate_model_error& e) {
        talvern_r::Stop("the control sample", e.what());
    }
    series::Deficit_options options;
    options.test = {talvern_r::Alternative_of(alternative), level, true};
    if (bayes) {
        options.bayes.emplace();
        options.bayes->draws = draws;
        options.bayes->seed = talvern_r::Seed_of(seed);
    }

    // The table's figures; the texts (id, task, model, extrapolated, error) come apart.
    const std::vector<std::string> cell_names = series::Deficit_columns(bayes);
    std::vector<std::string> names;
    for (const auto& name : cell_names)
        if (name != "id" && name != "task" && name != "covariates" && name != "extrapolated" && name != "error")
            names.push_back(name);
    const auto extrapolated_at = std::find(cell_names.begin(), cell_names.end(), "extrapolated") - cell_names.begin();
    const R_xlen_t rows = score.size();
    talvern_r::Numeric_columns columns(names, rows);
    Rcpp::LogicalVector extrapolated(rows, NA_LOGICAL);
    Rcpp::CharacterVector error(rows, NA_STRING);
    for (R_xlen_t i = 0; i < rows; ++i) {
        talvern_r::Check_interrupt();
        analysis::Vector values = {score[i]};
        for (int j = 0; j < covariates.ncol(); ++j) values.push_back(covariates(i, j));
        try {
            // Both tests before any figure is kept: a row either test refuses has none.
            const series::Computed_row row = series::Deficit_row("", options, model, values);
            columns.Set_cells(i, cell_names, row.cells);
            extrapolated[i] = std::get<std::string>(row.cells[extrapolated_at]) == "yes";
            // Limits beyond the search's range are NA; the row keeps its tests, with the reason.
            if (std::holds_alternative<std::string>(row.cells.back()))
                error[i] = talvern_r::Limits_out_of_range_reason();
        } catch (...) {
            error[i] = talvern_r::Row_error();
        }
    }
    return columns.List(Rcpp::List::create(Rcpp::Named("extrapolated") = extrapolated, Rcpp::Named("error") = error));
}

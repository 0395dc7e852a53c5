// dissociation() with covariates: each task against the score predicted from
// the patient's covariates (the exact test on the patient's own side), and
// with the extras the Bayesian deficit tests with covariates and the Bayesian
// standardized difference test with covariates, as talvern-cli computes
// them. There is no classical difference test with covariates: its columns
// stay NA, and the verdict (which needs the Bayesian difference test) is NA
// without the extras.

#include <algorithm>

#include "border.h"
#include "covariate_dissociation_rows.h"

std::vector<std::string> Extras_columns();

// controls: the two tasks first, then the covariates (see Summary_of);
// covariates: one row per patient.
// [[Rcpp::export(.covariate_dissociation_rows)]]
Rcpp::List Covariate_dissociation_rows(Rcpp::List controls, Rcpp::NumericVector x, Rcpp::NumericVector y,
                                       Rcpp::NumericMatrix covariates, bool extras, int draws, double seed,
                                       std::string prior)
{
    const analysis::Control_summary summary = talvern_r::Summary_of(controls);
    std::vector<int> covariate_indexes;
    for (int i = 2; i < summary.Variables(); ++i) covariate_indexes.push_back(i);
    analysis::Two_task_model model;
    for (int task : {0, 1}) {
        try {
            (task == 0 ? model.x : model.y) = analysis::Fit_covariate_model(summary, task, covariate_indexes);
        } catch (const analysis::ECovariate_model_error& e) {
            talvern_r::Stop(std::string("the control sample, task ") + (task == 0 ? "x" : "y"), e.what());
        }
    }
    try {
        model.residual_r = analysis::Residual_correlation(summary, 0, 1, covariate_indexes);
    } catch (const analysis::ECovariate_model_error& e) {
        talvern_r::Stop("the control sample", e.what());
    }
    series::Covariate_dissociation_options options;
    options.tasks = {"x", "y"};
    if (extras) {
        options.extras.emplace();
        options.extras->draws = draws;
        options.extras->seed = talvern_r::Seed_of(seed);
        options.extras->prior = prior == "calibrated" ? analysis::Prior::calibrated : analysis::Prior::standard;
    }

    std::vector<std::string> names = {"zX", "zY", "tX", "pX", "pctX", "pctX_lo", "pctX_hi",
                                      "tY", "pY", "pctY", "pctY_lo", "pctY_hi"};
    if (extras) {
        const auto more = Extras_columns();
        names.insert(names.end(), more.begin(), more.end());
    }
    const std::vector<std::string> cell_names = series::Covariate_dissociation_columns(extras);
    const auto verdict_at = std::find(cell_names.begin(), cell_names.end(), "verdict") - cell_names.begin();
    const R_xlen_t rows = x.size();
    talvern_r::Numeric_columns columns(names, rows);
    Rcpp::CharacterVector verdict(rows, NA_STRING), error(rows, NA_STRING);
    long extrapolated = 0, exhausted = 0;
    for (R_xlen_t i = 0; i < rows; ++i) {
        talvern_r::Check_interrupt();
        analysis::Vector values = {x[i], y[i]};
        for (int j = 0; j < covariates.ncol(); ++j) values.push_back(covariates(i, j));
        try {
            const series::Computed_row row = series::Covariate_dissociation_row("", options, model, values);
            columns.Set_cells(i, cell_names, row.cells);
            if (const auto* text = std::get_if<std::string>(&row.cells[verdict_at])) verdict[i] = *text;
            for (const auto& note : row.notes)
                ++(note.kind == series::Row_note_kind::extrapolated ? extrapolated : exhausted);
            // Limits beyond the search's range are NA; the row keeps its tests, with the reason.
            if (std::holds_alternative<std::string>(row.cells.back()))
                error[i] = talvern_r::Limits_out_of_range_reason();
        } catch (...) {
            error[i] = talvern_r::Row_error();
        }
    }
    Rcpp::List table = talvern_r::Dissociation_table(columns, verdict, error, exhausted);
    table.attr("extrapolated") = static_cast<double>(extrapolated);
    return table;
}

// deficit(): one task per patient against the controls, with or without
// covariates, as talvern-cli deficit computes it (the exact test, and the
// Bayesian test when asked for), one row per patient.

#include <optional>

#include "bayesian_covariate_deficit.h"
#include "border.h"
#include "covariate_deficit_test.h"

namespace {

using talvern_r::Numeric_columns;

const std::vector<std::string> Exact_columns = {"n",      "df",     "predicted",  "s", "t",    "p",   "pct",
                                                "pct_lo", "pct_hi", "pct_median", "z", "z_lo", "z_hi"};
const std::vector<std::string> Bayes_columns = {"b_p",    "b_pct",  "b_pct_lo", "b_pct_hi",
                                                "b_z_lo", "b_z_hi", "draws",    "seed"};

} // namespace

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
    const analysis::Test_options test{talvern_r::Alternative_of(alternative), level, true};
    analysis::Draw_options draw_options;
    draw_options.draws = draws;
    draw_options.seed = talvern_r::Seed_of(seed);

    std::vector<std::string> names = Exact_columns;
    if (bayes) names.insert(names.end(), Bayes_columns.begin(), Bayes_columns.end());
    const R_xlen_t rows = score.size();
    Numeric_columns columns(names, rows);
    Rcpp::LogicalVector extrapolated(rows, NA_LOGICAL);
    Rcpp::CharacterVector error(rows, NA_STRING);
    for (R_xlen_t i = 0; i < rows; ++i) {
        talvern_r::Check_interrupt();
        const double y0 = score[i];
        analysis::Vector x0;
        for (int j = 0; j < covariates.ncol(); ++j) x0.push_back(covariates(i, j));
        try {
            // Both tests before any figure is kept: a row either test refuses has none.
            const auto d = analysis::Covariate_deficit_test(model, y0, x0, test);
            std::optional<analysis::Bayesian_covariate_deficit> b;
            if (bayes) b = analysis::Bayesian_covariate_deficit_test(model, y0, x0, test, draw_options);
            columns.Set(i, 0, {double(d.n), double(d.df), d.predicted, d.s, d.t, d.p, d.pct.value, d.pct.lower,
                               d.pct.upper, d.pct_median, d.z.value, d.z.lower, d.z.upper});
            extrapolated[i] = d.extrapolated;
            // Limits beyond the search's range are NA; the row keeps its tests, with the reason.
            if (d.limits_out_of_range) error[i] = talvern_r::Limits_out_of_range_reason();
            if (b)
                columns.Set(i, Exact_columns.size(), {b->p, b->pct.value, b->pct.lower, b->pct.upper, b->z.lower,
                                                      b->z.upper, double(b->draws), double(b->seed)});
        } catch (...) {
            error[i] = talvern_r::Row_error();
        }
    }
    return columns.List(Rcpp::List::create(Rcpp::Named("extrapolated") = extrapolated, Rcpp::Named("error") = error));
}

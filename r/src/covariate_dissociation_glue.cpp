// dissociation() with covariates: each task against the score predicted from
// the patient's covariates (the exact test on the patient's own side), and
// with the extras the Bayesian deficit tests with covariates and the Bayesian
// standardized difference test with covariates, as talvern-cli computes
// them. There is no classical difference test with covariates: its columns
// stay NA, and the verdict (which needs the Bayesian difference test) is NA
// without the extras.

#include <optional>

#include "bayesian_covariate_deficit.h"
#include "bayesian_covariate_difference.h"
#include "bayesian_tests.h"
#include "border.h"
#include "covariate_deficit_test.h"
#include "random_draws.h"

namespace {

using analysis::Alternative;
using talvern_r::Numeric_columns;

constexpr double Alpha = 0.05;

Alternative Side_of(double score, double predicted) { return score < predicted ? Alternative::less : Alternative::greater; }

struct Row {
    analysis::Covariate_deficit x, y;
    std::optional<analysis::Bayesian_covariate_deficit> bayes_x, bayes_y;
    std::optional<analysis::Bayesian_difference> difference;
};

Row Compute_row(const analysis::Two_task_model& model, double x0, double y0, const analysis::Vector& covariates,
                const std::optional<analysis::Draw_options>& extras)
{
    Row row;
    const analysis::Test_options side_x{Side_of(x0, model.x.Predicted(covariates)), 0.95};
    const analysis::Test_options side_y{Side_of(y0, model.y.Predicted(covariates)), 0.95};
    row.x = analysis::Covariate_deficit_test(model.x, x0, covariates, side_x);
    row.y = analysis::Covariate_deficit_test(model.y, y0, covariates, side_y);
    if (extras) {
        // Each test on its own stream of the seed, as the command line draws them.
        analysis::Draw_options stream = *extras;
        stream.seed = analysis::Stream_seed(extras->seed, analysis::Draw_stream::deficit_x);
        row.bayes_x = analysis::Bayesian_covariate_deficit_test(model.x, x0, covariates, side_x, stream);
        stream.seed = analysis::Stream_seed(extras->seed, analysis::Draw_stream::deficit_y);
        row.bayes_y = analysis::Bayesian_covariate_deficit_test(model.y, y0, covariates, side_y, stream);
        row.difference = analysis::Bayesian_covariate_difference_test(model, x0, y0, covariates, *extras);
    }
    return row;
}

// The usual criteria on the covariate-adjusted tests.
const char* Verdict_of(const Row& row)
{
    const bool deficit_x = row.x.p < Alpha && row.x.t < 0;
    const bool deficit_y = row.y.p < Alpha && row.y.t < 0;
    const bool discrepancy = row.difference->p < Alpha;
    if (deficit_x && deficit_y && discrepancy) return "strong";
    if (discrepancy && ((deficit_y && row.x.p > Alpha) || (deficit_x && row.y.p > Alpha))) return "classical";
    return "none";
}

void Set_row(Numeric_columns& columns, R_xlen_t i, const Row& row)
{
    columns.Set(i, columns.Index("zX"), {row.x.z.value, row.y.z.value});
    std::size_t at = columns.Index("tX");
    for (const auto* d : {&row.x, &row.y}) {
        columns.Set(i, at, {d->t, d->p, d->pct.value, d->pct.lower, d->pct.upper});
        at += 5;
    }
    if (!row.difference) return;
    at = columns.Index("zccX");
    for (const auto* d : {&row.x, &row.y}) {
        columns.Set(i, at, {d->z.value, d->z.lower, d->z.upper});
        at += 3;
    }
    for (const auto* b : {&*row.bayes_x, &*row.bayes_y}) {
        columns.Set(i, at, {b->p, b->pct.value, b->pct.lower, b->pct.upper, b->z.lower, b->z.upper});
        at += 6;
    }
    const analysis::Bayesian_difference& d = *row.difference;
    columns.Set(i, at, {d.zdcc.value, d.zdcc.lower, d.zdcc.upper, d.p, d.pct.value, d.pct.lower, d.pct.upper,
                        double(d.draws), double(d.seed)});
}

} // namespace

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
    std::optional<analysis::Draw_options> draw_options;
    if (extras) {
        draw_options.emplace();
        draw_options->draws = draws;
        draw_options->seed = talvern_r::Seed_of(seed);
        draw_options->prior = prior == "calibrated" ? analysis::Prior::calibrated : analysis::Prior::standard;
    }

    std::vector<std::string> names = {"zX", "zY", "tX", "pX", "pctX", "pctX_lo", "pctX_hi",
                                      "tY", "pY", "pctY", "pctY_lo", "pctY_hi"};
    if (extras) {
        const auto more = Extras_columns();
        names.insert(names.end(), more.begin(), more.end());
    }
    const R_xlen_t rows = x.size();
    Numeric_columns columns(names, rows);
    Rcpp::CharacterVector verdict(rows, NA_STRING), error(rows, NA_STRING);
    long extrapolated = 0, exhausted = 0;
    for (R_xlen_t i = 0; i < rows; ++i) {
        talvern_r::Check_interrupt();
        analysis::Vector x0;
        for (int j = 0; j < covariates.ncol(); ++j) x0.push_back(covariates(i, j));
        try {
            const Row row = Compute_row(model, x[i], y[i], x0, draw_options);
            Set_row(columns, i, row);
            if (row.difference) {
                verdict[i] = Verdict_of(row);
                if (row.difference->tries_exhausted) ++exhausted;
            }
            if (row.x.extrapolated) ++extrapolated;
            // Limits beyond the search's range are NA; the row keeps its tests, with the reason.
            if (row.x.limits_out_of_range || row.y.limits_out_of_range)
                error[i] = talvern_r::Limits_out_of_range_reason();
        } catch (...) {
            error[i] = talvern_r::Row_error();
        }
    }
    Rcpp::List table = talvern_r::Dissociation_table(columns, verdict, error, exhausted);
    table.attr("extrapolated") = static_cast<double>(extrapolated);
    return table;
}

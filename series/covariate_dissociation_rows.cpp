/*
 * Builds one patient's row of the dissociation table with covariates. Compute_row tests each
 * task's score against the score its model predicts from the covariates, on the side the patient
 * falls; with draw options it adds the Bayesian deficit tests and the Bayesian difference test.
 * Verdict_of derives the verdict from those results. Cells_of flattens everything in the order of
 * Column_names, with a note column placed before the error column. A failed row keeps only the id
 * and the error.
 */
#include "covariate_dissociation_rows.h"

#include "bayesian_covariate_deficit.h"
#include "covariate_deficit_test.h"
#include "deficit_rows.h"
#include "random_draws.h"
#include "row_errors.h"
#include "dissociation_columns.h"

namespace series {

namespace {

using analysis::Alternative;

// The one threshold for deficits and for the discrepancy. Its comparisons are strict, so a p of
// exactly 0.05 counts neither as below it nor as above it.
constexpr double Alpha = 0.05;

// The patient's own side: a one-tailed p as the dissociation table gives it.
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
        // Each test on its own stream of the seed, numbered as in the
        // dissociation without covariates; the deficit test draws from the
        // seed it is given, which for X is the seed itself.
        analysis::Draw_options stream = *extras;
        stream.seed = analysis::Stream_seed(extras->seed, analysis::Draw_stream::deficit_x);
        row.bayes_x = analysis::Bayesian_covariate_deficit_test(model.x, x0, covariates, side_x, stream);
        stream.seed = analysis::Stream_seed(extras->seed, analysis::Draw_stream::deficit_y);
        row.bayes_y = analysis::Bayesian_covariate_deficit_test(model.y, y0, covariates, side_y, stream);
        // Unlike the deficit tests, the difference test is given the extras as passed, with no
        // stream seed derived here.
        row.difference = analysis::Bayesian_covariate_difference_test(model, x0, y0, covariates, *extras);
    }
    return row;
}

// A deficit needs p below Alpha and a negative t. For example, x with p 0.01 and t -3, y with p
// 0.4, and a difference p of 0.02 give "classical". If y instead has p 0.03 and t -2.5, the result
// is "strong".
Cell Verdict_of(const Row& row)
{
    // Without the extras there is no difference test, and the verdict cell stays empty.
    if (!row.difference) return std::monostate();
    const bool deficit_x = row.x.p < Alpha && row.x.t < 0;
    const bool deficit_y = row.y.p < Alpha && row.y.t < 0;
    const bool discrepancy = row.difference->p < Alpha;
    if (deficit_x && deficit_y && discrepancy) return std::string("strong");
    if (discrepancy && ((deficit_y && row.x.p > Alpha) || (deficit_x && row.y.p > Alpha)))
        return std::string("classical");
    return std::string("none");
}

void Add_estimate(std::vector<Cell>& cells, const analysis::Interval_estimate& e)
{
    cells.insert(cells.end(), {e.value, e.lower, e.upper});
}

std::string Note(bool extras)
{
    const std::string difference = "no classical difference test with covariates (test to pct_hi empty)";
    // Without the extras the note also explains why the verdict is empty.
    return extras ? difference : difference + "; the verdict needs the Bayesian difference test of --extras";
}

std::vector<Cell> Cells_of(const std::string& id, const Row& row, bool extras)
{
    std::vector<Cell> cells = {id};
    cells.insert(cells.end(), {row.x.z.value, row.y.z.value});
    // The classical difference test's columns: test, t, df, p, pct and limits.
    cells.insert(cells.end(), 7, std::monostate());
    // For X and then Y: t, p, and the percentage estimate with its lower and upper limits.
    for (const auto* d : {&row.x, &row.y}) cells.insert(cells.end(), {d->t, d->p, d->pct.value, d->pct.lower, d->pct.upper});
    cells.push_back(Verdict_of(row));
    if (extras) {
        Add_estimate(cells, row.x.z);
        Add_estimate(cells, row.y.z);
        // Both Bayesian results are set whenever the extras are, since Compute_row and this
        // function are driven by the same options.
        for (const auto* b : {&*row.bayes_x, &*row.bayes_y}) {
            cells.emplace_back(b->p);
            Add_estimate(cells, b->pct);
            cells.insert(cells.end(), {b->z.lower, b->z.upper});
        }
        const analysis::Bayesian_difference& d = *row.difference;
        Add_estimate(cells, d.zdcc);
        cells.emplace_back(d.p);
        Add_estimate(cells, d.pct);
        cells.emplace_back(d.draws);
        cells.emplace_back(d.seed);
    }
    cells.emplace_back(Note(extras));
    // The last cell is the error column, which here holds the limits reason or stays empty.
    if (row.x.limits_out_of_range || row.y.limits_out_of_range)
        cells.emplace_back(Limits_out_of_range_reason());
    else
        cells.emplace_back(std::monostate());
    return cells;
}

} // namespace

std::vector<std::string> Covariate_dissociation_columns(bool extras)
{
    std::vector<std::string> names = Column_names(extras);
    // "note" goes before the last name, matching Cells_of, which pushes the note and then the
    // final cell.
    names.insert(names.end() - 1, "note");
    return names;
}

Computed_row Covariate_dissociation_row(const std::string& id, const Covariate_dissociation_options& options,
                                        const analysis::Two_task_model& model, const analysis::Vector& values)
{
    // values must hold at least the two scores: values[0] is X, values[1] is Y, and the rest are
    // the covariates in order.
    const analysis::Vector covariates(values.begin() + 2, values.end());
    const Row row = Compute_row(model, values[0], values[1], covariates, options.extras);
    Computed_row computed;
    if (row.x.extrapolated)
        computed.notes.push_back(
            {2, "a covariate lies " + Extrapolation_reason(model.x) + "; the predicted scores are extrapolated"});
    // This is only possible with the extras, whose requested draws are compared with those kept,
    // e.g. "kept only 7000 of 10000 draws".
    if (row.difference && row.difference->tries_exhausted)
        computed.notes.push_back({0, "the calibrated prior kept only " + std::to_string(row.difference->draws) + " of " +
                                         std::to_string(options.extras->draws) + " draws in " +
                                         std::to_string(row.difference->tries) +
                                         " tries; the Bayesian difference test rests on the draws kept",
                                 Row_note_kind::draws_kept_short});
    computed.cells = Cells_of(id, row, options.extras.has_value());
    return computed;
}

std::vector<Cell> Covariate_dissociation_failed_row(const std::string& id, const Covariate_dissociation_options& options,
                                                    const std::string& error)
{
    std::vector<Cell> cells = {id};
    // The row is sized to the table's columns, with every cell empty except the id first and the
    // error last.
    cells.resize(Covariate_dissociation_columns(options.extras.has_value()).size());
    cells.back() = error;
    return cells;
}

} // namespace series

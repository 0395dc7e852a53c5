#include "covariate_dissociation.h"

#include <nlohmann/json.hpp>

#include "bayesian_covariate_deficit.h"
#include "bayesian_covariate_difference.h"
#include "covariate_deficit_test.h"
#include "random_draws.h"
#include "row_errors.h"

namespace cli {

namespace {

using analysis::Alternative;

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
        row.difference = analysis::Bayesian_covariate_difference_test(model, x0, y0, covariates, *extras);
    }
    return row;
}

series::Cell Verdict_of(const Row& row)
{
    if (!row.difference) return std::monostate();
    const bool deficit_x = row.x.p < Alpha && row.x.t < 0;
    const bool deficit_y = row.y.p < Alpha && row.y.t < 0;
    const bool discrepancy = row.difference->p < Alpha;
    if (deficit_x && deficit_y && discrepancy) return std::string("strong");
    if (discrepancy && ((deficit_y && row.x.p > Alpha) || (deficit_x && row.y.p > Alpha)))
        return std::string("classical");
    return std::string("none");
}

void Add_estimate(std::vector<series::Cell>& cells, const analysis::Interval_estimate& e)
{
    cells.insert(cells.end(), {e.value, e.lower, e.upper});
}

// The table's columns: those of the dissociation without covariates, and a
// note before error that says why some of them stay empty.
std::vector<std::string> Columns(bool extras)
{
    std::vector<std::string> names = series::Column_names(extras);
    names.insert(names.end() - 1, "note");
    return names;
}

std::string Note(bool extras)
{
    const std::string difference = "no classical difference test with covariates (test to pct_hi empty)";
    return extras ? difference : difference + "; the verdict needs the Bayesian difference test of --extras";
}

std::vector<series::Cell> Row_cells(const std::string& id, const Row* row, const std::string& error, bool extras)
{
    const size_t columns = Columns(extras).size();
    std::vector<series::Cell> cells = {id};
    if (!row) {
        cells.resize(columns);
        cells.back() = error;
        return cells;
    }
    cells.insert(cells.end(), {row->x.z.value, row->y.z.value});
    // The classical difference test's columns: test, t, df, p, pct and limits.
    cells.insert(cells.end(), 7, std::monostate());
    for (const auto* d : {&row->x, &row->y}) cells.insert(cells.end(), {d->t, d->p, d->pct.value, d->pct.lower, d->pct.upper});
    cells.push_back(Verdict_of(*row));
    if (extras) {
        Add_estimate(cells, row->x.z);
        Add_estimate(cells, row->y.z);
        for (const auto* b : {&*row->bayes_x, &*row->bayes_y}) {
            cells.emplace_back(b->p);
            Add_estimate(cells, b->pct);
            cells.insert(cells.end(), {b->z.lower, b->z.upper});
        }
        const analysis::Bayesian_difference& d = *row->difference;
        Add_estimate(cells, d.zdcc);
        cells.emplace_back(d.p);
        Add_estimate(cells, d.pct);
        cells.emplace_back(d.draws);
        cells.emplace_back(d.seed);
    }
    cells.emplace_back(Note(extras));
    if (row->x.limits_out_of_range || row->y.limits_out_of_range)
        cells.emplace_back(series::Limits_out_of_range_reason());
    else
        cells.emplace_back(std::monostate());
    return cells;
}

std::string Json_members(const Covariate_dissociation_options& options, int n)
{
    nlohmann::ordered_json members = {{"tasks", options.tasks}, {"covariates", options.covariates}, {"n", n}};
    std::string text = members.dump();
    text = text.substr(1, text.size() - 2);
    if (options.extras)
        text += ",\"draws\":" + std::to_string(options.extras->draws) + ",\"seed\":" +
                std::to_string(options.extras->seed) + ",\"prior\":" +
                nlohmann::json(series::Prior_name(options.extras->prior)).dump();
    return text;
}

} // namespace

int Run_covariate_dissociation(const Covariate_dissociation_options& options, std::ostream& out, std::ostream& err,
                               const Environment& env)
{
    if (options.tasks.size() != 2) throw Command_error("--tasks: two task names are needed (X,Y)");
    const Covariate_controls controls = Load_covariate_controls(options.source, options.tasks, options.covariates, err);
    analysis::Two_task_model model;
    model.x = Fit_task(controls, 0);
    model.y = Fit_task(controls, 1);
    try {
        model.residual_r = analysis::Residual_correlation(controls.summary, 0, 1, controls.covariate_indexes);
    } catch (const analysis::ECovariate_model_error& e) {
        throw Command_error(std::string("the control sample: ") + e.what());
    }

    Patient_table table;
    table.patients = options.patients;
    table.names = options.patient_columns.variables;
    table.id = options.patient_columns.id;
    table.decimal = options.source.decimal;
    table.columns = Columns(options.extras.has_value());
    table.json_members = Json_members(options, model.x.n);
    table.format = options.format;
    table.output = options.output;
    analysis::Draw_count draw_count;
    std::optional<analysis::Draw_options> extras = options.extras;
    if (extras) {
        extras->count = &draw_count;
        table.draws = &draw_count;
    }
    Row_cells_of cells;
    cells.computed = [&](const series::Patient_rows& patient, const analysis::Vector& values) {
        const analysis::Vector covariates(values.begin() + 2, values.end());
        const Row row = Compute_row(model, values[0], values[1], covariates, extras);
        if (row.x.extrapolated)
            err << patient.Location(2) << ": a covariate lies "
                << (model.x.ranges.empty() ? "more than 2.5 SD from the controls' mean" : "outside the controls' range")
                << "; the predicted scores are extrapolated\n";
        if (row.difference && row.difference->tries_exhausted)
            err << patient.Location(0) << ": the calibrated prior kept only " << row.difference->draws << " of "
                << options.extras->draws << " draws in " << row.difference->tries
                << " tries; the Bayesian difference test rests on the draws kept\n";
        return Row_cells(patient.Id(), &row, {}, options.extras.has_value());
    };
    cells.failed = [&](const std::string& id, const std::string& error) {
        return Row_cells(id, nullptr, error, options.extras.has_value());
    };
    return Write_patient_table(table, cells, out, err, env);
}

} // namespace cli

// The page's form "Veränderung zwischen zwei Terminen": controls tested
// twice (six figures, or a raw file with a baseline and a retest column)
// against one patient typed in or a patients file, through the change over
// time analysis (change_over_time.h). Gives the figures of every patient for
// the page's table, the controls' regression with its prediction band for
// the picture, and the table to download as CSV with the cells of the
// library entry that talvern-cli change writes. Refusals come back typed
// (the fault and the figure by name); the page words them.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "change_over_time.h"
#include "change_names.h"
#include "change_rows.h"
#include "confidence_limits.h"
#include "csv_reader.h"
#include "distrib.h"
#include "form_inputs.h"
#include "named_columns.h"

using emscripten::val;

namespace web {

namespace {

analysis::Alternative Alternative_of(const std::string& name)
{
    if (name == "greater") return analysis::Alternative::greater;
    if (name == "two-sided") return analysis::Alternative::two_sided;
    return analysis::Alternative::less;
}

series::Change_row_options Options_of(const val& request)
{
    series::Change_row_options typed;
    typed.change.test.alternative = Alternative_of(request["alternative"].as<std::string>());
    typed.change.test.level = Number_of(request["level"]);
    typed.change.test.median_estimate = true;
    if (request["reliability"].isNumber()) typed.change.reliability = request["reliability"].as<double>();
    if (request["bayes"].as<bool>()) {
        analysis::Draw_options draws;
        draws.draws = request["draws"].as<int>();
        draws.seed = std::stoull(request["seed"].as<std::string>());
        typed.bayes = draws;
    }
    return typed;
}

// A patient's own refusal (a score that is no finite number) for the
// table's error column.
std::string Refusal_text(const analysis::Change_refusal& refusal)
{
    return std::string(Change_figure_name(refusal.figure)) + " is not a finite number";
}

// The controls from their six figures or from their raw file's two columns.
struct Controls {
    analysis::Change_controls figures;
    std::vector<analysis::Change_scores> raw; // empty for figures
    long dropped = 0;
};

Controls Controls_of(const val& source, std::ostream& notes)
{
    Controls controls;
    if (source["figures"].isUndefined()) {
        const std::vector<std::string> columns{source["baseline"].as<std::string>(), source["retest"].as<std::string>()};
        std::istringstream in(Bytes_of(source["bytes"]));
        const auto rows = series::Read_raw_rows(in, source["name"].as<std::string>(), columns, &notes,
                                                Decimal_of(source["decimal"]));
        for (const auto& row : rows.rows) controls.raw.push_back({row[0], row[1]});
        controls.dropped = rows.dropped;
        controls.figures = analysis::Change_controls_of(controls.raw);
        return controls;
    }
    const val figures = source["figures"];
    auto& f = controls.figures;
    f.baseline_mean = Number_of(figures[0]);
    f.baseline_sd = Number_of(figures[1]);
    f.retest_mean = Number_of(figures[2]);
    f.retest_sd = Number_of(figures[3]);
    f.r = Number_of(figures[4]);
    f.n = static_cast<int>(Number_of(figures[5]));
    return controls;
}

val Exact_figures(const analysis::Change_over_time& e)
{
    val figures = val::object();
    const std::pair<const char*, double> named[] = {
        {"slope", e.slope}, {"intercept", e.intercept}, {"predicted", e.predicted}, {"s_yx", e.s_yx},
        {"s", e.s}, {"t", e.t}, {"df", e.df}, {"p", e.p}, {"pct", e.pct}, {"pct_lo", e.pct_lo},
        {"pct_hi", e.pct_hi}, {"pct_median", e.pct_median}, {"z", e.z}, {"z_lo", e.z_lo}, {"z_hi", e.z_hi}};
    for (const auto& [name, value] : named) figures.set(name, value);
    figures.set("extrapolated", e.extrapolated);
    figures.set("limitsOutOfRange", e.limits_out_of_range);
    val indices = val::array();
    for (const auto index : analysis::All_change_indices) {
        val item = val::object();
        item.set("name", std::string(Change_index_name(index)));
        item.set("z", e.Index(index).z);
        item.set("p", e.Index(index).p);
        indices.call<void>("push", item);
    }
    figures.set("indices", indices);
    return figures;
}

val Bayes_figures(const analysis::Bayesian_covariate_deficit& b)
{
    val figures = val::object();
    const std::pair<const char*, double> named[] = {{"p", b.p},           {"pct", b.pct.value}, {"pct_lo", b.pct.lower},
                                                    {"pct_hi", b.pct.upper}, {"z", b.z.value},     {"z_lo", b.z.lower},
                                                    {"z_hi", b.z.upper}};
    for (const auto& [name, value] : named) figures.set(name, value);
    return figures;
}

val Refusal_of(const analysis::Change_refusal& refusal)
{
    val typed = val::object();
    typed.set("fault", std::string(Change_fault_name(refusal.fault)));
    typed.set("figure", std::string(Change_figure_name(refusal.figure)));
    typed.set("value", refusal.value);
    return typed;
}

// The upper quantile of Student's t for the prediction band.
double T_quantile(double p, double df)
{
    return static_cast<double>(distrib::tT_distribution(df).Quantile(p));
}

// The controls' regression line and its prediction band over the baseline
// axis: at each x, Y* +- t s_yx sqrt(1 + 1/n + (x - M1)^2 / ((n - 1) S1^2)).
val Band_of(const analysis::Change_controls& f, double level, double lowest, double highest)
{
    const int points = 61;
    const double slope = f.r * f.retest_sd / f.baseline_sd;
    const double s_yx = f.retest_sd * std::sqrt((1 - f.r * f.r) * (f.n - 1) / (f.n - 2.0));
    const double t = T_quantile(0.5 + level / 2, f.n - 2);
    std::vector<double> x, fit, lower, upper;
    for (int i = 0; i < points; ++i) {
        const double at = lowest + (highest - lowest) * i / (points - 1);
        const double predicted = f.retest_mean + slope * (at - f.baseline_mean);
        const double leverage = 1 + 1.0 / f.n + std::pow(at - f.baseline_mean, 2) / ((f.n - 1) * f.baseline_sd * f.baseline_sd);
        const double half = t * s_yx * std::sqrt(leverage);
        x.push_back(at);
        fit.push_back(predicted);
        lower.push_back(predicted - half);
        upper.push_back(predicted + half);
    }
    val band = val::object();
    band.set("x", Array_of_numbers(x));
    band.set("fit", Array_of_numbers(fit));
    band.set("lower", Array_of_numbers(lower));
    band.set("upper", Array_of_numbers(upper));
    return band;
}

val Controls_figures(const Controls& controls)
{
    const auto& f = controls.figures;
    val figures = val::object();
    figures.set("n", f.n);
    figures.set("baselineMean", f.baseline_mean);
    figures.set("baselineSd", f.baseline_sd);
    figures.set("retestMean", f.retest_mean);
    figures.set("retestSd", f.retest_sd);
    figures.set("r", f.r);
    figures.set("dropped", static_cast<double>(controls.dropped));
    std::vector<double> baseline, retest;
    for (const auto& score : controls.raw) {
        baseline.push_back(score.baseline);
        retest.push_back(score.retest);
    }
    figures.set("baseline", Array_of_numbers(baseline));
    figures.set("retest", Array_of_numbers(retest));
    return figures;
}

// One patient's row: the page's figures and the table's cells, as the
// library entry gives them to talvern-cli change.
struct Patient_row {
    val figures = val::object();
    std::vector<series::Cell> cells;
};

Patient_row Row_of(const std::string& id, const series::Change_control_sample& sample,
                   const analysis::Change_scores& patient, const series::Change_row_options& options)
{
    Patient_row row;
    row.figures.set("id", id);
    row.figures.set("baseline", patient.baseline);
    row.figures.set("retest", patient.retest);
    try {
        const auto computed = series::Change_row_of(sample, patient, options);
        row.figures.set("exact", Exact_figures(computed.exact));
        if (computed.bayes) row.figures.set("bayes", Bayes_figures(*computed.bayes));
        row.cells = series::Change_cells(id, patient, computed);
    } catch (const analysis::EChange_refused& refused) {
        row.figures.set("refusal", Refusal_of(refused.refusal));
        row.cells = series::Change_failed_cells(id, patient, Refusal_text(refused.refusal), options.bayes.has_value());
    } catch (const analysis::ESearch_range_error& beyond) {
        row.figures.set("error", std::string(beyond.what()));
        row.cells = series::Change_failed_cells(id, patient, beyond.what(), options.bayes.has_value());
    }
    return row;
}

} // namespace

// request: {controls: {figures: [M1, SD1, M2, SD2, r, n]} or {name, bytes,
// baseline, retest, decimal}, patient: [t1, t2] or patients: {name, bytes,
// baseline, retest, id, decimal}, alternative, level, reliability (a number
// or null), bayes, draws, seed}. progress(rows) after each patient.
// Gives {controls, band, rows, csv, notes} or {refusal} for the controls, or
// {message} for a file that cannot be read.
val Change_rows(const val& request, val progress)
{
    val answer = val::object();
    std::ostringstream notes;
    try {
        const series::Change_row_options options = Options_of(request);
        const Controls controls = Controls_of(request["controls"], notes);
        answer.set("controls", Controls_figures(controls));
        const series::Change_control_sample sample =
            controls.raw.empty() ? series::Change_control_sample(controls.figures) : series::Change_control_sample(controls.raw);
        if (const auto problem = series::Change_controls_problem(sample, options)) {
            answer.set("refusal", Refusal_of(*problem));
            return answer;
        }
        std::vector<Patient_row> rows;
        double lowest = controls.figures.baseline_mean - 3 * controls.figures.baseline_sd;
        double highest = controls.figures.baseline_mean + 3 * controls.figures.baseline_sd;
        const auto add = [&](const std::string& id, const analysis::Change_scores& patient) {
            rows.push_back(Row_of(id, sample, patient, options));
            if (std::isfinite(patient.baseline)) {
                lowest = std::fmin(lowest, patient.baseline);
                highest = std::fmax(highest, patient.baseline);
            }
            if (!progress.isUndefined()) progress(static_cast<int>(rows.size()));
        };
        const val patients = request["patients"];
        if (patients.isUndefined()) {
            add("1", {Number_of(request["patient"][0]), Number_of(request["patient"][1])});
        } else {
            std::istringstream in(Bytes_of(patients["bytes"]));
            series::Patient_rows file(in, patients["name"].as<std::string>(),
                                      {patients["baseline"].as<std::string>(), patients["retest"].as<std::string>()},
                                      &notes, Decimal_of(patients["decimal"]), patients["id"].as<std::string>());
            while (file.Next()) {
                std::string reason;
                const auto baseline = file.Number(0, reason);
                const auto retest = baseline ? file.Number(1, reason) : std::nullopt;
                if (retest) {
                    add(file.Id(), {*baseline, *retest});
                    continue;
                }
                Patient_row row;
                row.figures.set("id", file.Id());
                row.figures.set("error", reason);
                row.cells = series::Change_failed_cells(file.Id(), std::nullopt, reason, options.bayes.has_value());
                rows.push_back(std::move(row));
            }
        }
        val list = val::array();
        std::vector<std::vector<series::Cell>> cells;
        for (auto& row : rows) {
            list.call<void>("push", row.figures);
            cells.push_back(std::move(row.cells));
        }
        answer.set("rows", list);
        answer.set("csv", Csv_table(series::Change_column_names(options.bayes.has_value()), cells));
        answer.set("band", Band_of(controls.figures, options.change.test.level, lowest, highest));
    } catch (const series::Input_error& fault) {
        answer.set("message", std::string(fault.what()));
    } catch (const series::Csv_error& fault) {
        answer.set("message", std::string(fault.what()));
    } catch (const analysis::EChange_refused& refused) {
        answer.set("refusal", Refusal_of(refused.refusal));
    }
    answer.set("notes", notes.str());
    return answer;
}

} // namespace web

EMSCRIPTEN_BINDINGS(talvern_change) { emscripten::function("changeRows", &web::Change_rows); }

/*
 * Runs the change subcommand, which tests a patient's retest against the score the controls'
 * regression predicts from the baseline. Options are first kept as texts in Texts. Once the file
 * paths are checked, Typed converts them into Change_command_options. Run loads the controls,
 * either as six summary figures or as raw scores, and refuses a sample the analysis rejects before
 * any output is written. It then hands Write_patient_table callbacks that compute each patient's
 * cells, notes and optional German report. A patient whose scores are refused becomes a failed row
 * rather than ending the run.
 */
#include "change_command.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "change_report.h"
#include "change_rows.h"
#include "command_parts.h"
#include "numbers.h"
#include "ordered_pool.h"
#include "path_check.h"
#include "test_descriptors.h"
#include "thread_option.h"

namespace cli {

namespace {

// Shown as the help footer. The exit statuses it lists depend on Write_patient_table and on
// Load_controls's refusals.
const char* const Examples = R"(Examples:
  talvern-cli change --control 100,15,104,15,0.8,40 patients.csv
  talvern-cli change --controls controls.csv --columns t1,t2 --reliability 0.85 patients.csv
  talvern-cli change --control 100,15,104,15,0.8,40 --bayes --report reports.txt patients.csv

patients.csv has a header row with the columns t1 (baseline) and t2 (retest)
and an optional id, or the columns named by --patient-columns ID,T1,T2.
--controls reads the controls' raw scores from the columns named by
--columns (default t1,t2); the rows with both scores are taken.
p is the tail that --alternative names: by default a decline (a retest below
the one predicted from the baseline). The reliable-change indices are
two-tailed; their reliability is --reliability, else the controls' r.

Exit status: 0 every row computed, 2 some rows failed (their reason in the
column error), 1 a usage error, a file error or a control sample that is
refused (nothing written).)";

// Every option is kept as a text, with defaults given as texts, so that Typed converts typed and
// default values the same way.
struct Texts {
    std::string patients, control, controls, columns = "t1,t2", reliability, alternative = "less", level = "0.95";
    std::string format = "csv", csv_style, output, report;
    std::string decimal, id_column, patient_columns;
    std::string threads;
    Bayes_texts bayes;
};

// The options as typed values, converted once after parsing.
struct Change_command_options {
    std::string patients;
    std::string control; // --control as typed
    std::string controls;
    // Exactly two names in the order baseline, retest. Load_controls reads row[0] as the baseline
    // and row[1] as the retest.
    std::vector<std::string> columns; // of --controls: baseline, retest
    std::optional<series::Decimal_mark> decimal;
    Patient_columns_named patient_columns;
    series::Change_row_options row;
    series::Table_format format = series::Table_format::csv;
    series::Csv_style csv_style = series::Csv_style::rfc4180;
    std::string output, report;
    // Used unless --threads is given.
    int threads = series::Ordered_pool::Machine_threads();
};

// The .value() calls rely on the CLI11 checks (IsMember, Number_from) having admitted only texts
// that parse. Typed runs inside the parse lambda, so its ValidationError is reported like a usage
// error.
Change_command_options Typed(const Texts& t)
{
    Change_command_options options;
    options.patients = t.patients;
    options.control = t.control;
    options.controls = t.controls;
    options.columns = Names_of(t.columns);
    // "t1" gives one name and "t1," gives an empty second name; both are refused.
    if (options.columns.size() != 2 || options.columns[0].empty() || options.columns[1].empty())
        throw CLI::ValidationError("--columns", "two column names are needed (T1,T2)");
    options.decimal = Decimal_of(t.decimal);
    options.patient_columns = Patient_columns_of(t.id_column, t.patient_columns, {"t1", "t2"}, "ID,T1,T2");
    options.row.change.test = {analysis::Alternative_named(t.alternative).value(), series::Parse_number(t.level).value(), true};
    // Without --reliability this stays empty, and the reliable-change indices use the controls' r,
    // as the refusal texts state.
    if (!t.reliability.empty()) options.row.change.reliability = series::Parse_number(t.reliability).value();
    options.row.bayes = Draws_of(t.bayes);
    options.format = t.format == "json" ? series::Table_format::json : series::Table_format::csv;
    options.csv_style = t.csv_style == "excel-de" ? series::Csv_style::excel_de : series::Csv_style::rfc4180;
    options.output = t.output;
    options.report = t.report;
    // Threads_used turns the requested count into the count actually used.
    if (!t.threads.empty()) options.threads = series::Ordered_pool::Threads_used(series::Parse_whole_number(t.threads).value());
    return options;
}

// --control M1,SD1,M2,SD2,R,N; whether the figures make a sample is the
// analysis's to say.
analysis::Change_controls Figures_of_text(const std::string& text)
{
    const auto parts = Names_of(text);
    std::vector<double> figures;
    for (const auto& part : parts)
        if (const auto number = series::Parse_number(part)) figures.push_back(*number);
    if (parts.size() != 6 || figures.size() != 6)
        throw Command_error("--control: six numbers are needed (M1,SD1,M2,SD2,R,N), not \"" + text + "\"");
    // N must be a whole number from 0 to 1e9, which keeps the int cast below within range. Whether
    // there are enough controls is left to the analysis.
    if (figures[5] != std::floor(figures[5]) || figures[5] < 0 || figures[5] > 1e9)
        throw Command_error("--control: N must be a whole number, not " + parts[5]);
    // Change_controls takes n first, then M1, SD1, M2, SD2 and R.
    return {static_cast<int>(figures[5]), figures[0], figures[1], figures[2], figures[3], figures[4]};
}

std::string Figure_name(analysis::Change_figure figure)
{
    switch (figure) {
    case analysis::Change_figure::n: return "the number of controls";
    case analysis::Change_figure::baseline_mean: return "the baseline mean";
    case analysis::Change_figure::baseline_sd: return "the baseline SD";
    case analysis::Change_figure::retest_mean: return "the retest mean";
    case analysis::Change_figure::retest_sd: return "the retest SD";
    case analysis::Change_figure::r: return "the test-retest correlation r";
    case analysis::Change_figure::reliability: return "--reliability";
    case analysis::Change_figure::level: return "--level";
    case analysis::Change_figure::patient_baseline: return "the patient's baseline score";
    case analysis::Change_figure::patient_retest: return "the patient's retest score";
    case analysis::Change_figure::control_score: return "a control's score";
    case analysis::Change_figure::distance_from_predicted: return "the distance from the predicted score";
    // Falls through to the final return, which also covers any value outside the listed cases.
    case analysis::Change_figure::observed_change: break;
    }
    return "the observed change";
}

// A refusal in one sentence.
std::string Refusal_text(const analysis::Change_refusal& refusal)
{
    const std::string figure = Figure_name(refusal.figure);
    const std::string value = series::Shortest_text(refusal.value);
    switch (refusal.fault) {
    case analysis::Change_fault::too_few_controls:
        return "at least 4 controls are needed, not " + value;
    case analysis::Change_fault::correlation_out_of_range:
        return figure + " must lie between -1 and 1, not " + value;
    case analysis::Change_fault::sd_not_positive:
        return figure + " must be greater than 0, not " + value;
    case analysis::Change_fault::reliability_out_of_range:
        // When the figure is r, r was taken as the reliability for lack of --reliability. The
        // message says so rather than blaming --reliability.
        return refusal.figure == analysis::Change_figure::r
                   ? "without --reliability the indices take r as the reliability, which must lie between 0 and 1, "
                     "not " + value
                   : "--reliability must lie between 0 and 1, not " + value;
    case analysis::Change_fault::level_out_of_range:
        return "--level must lie between 0.5 and 0.999, not " + value;
    // Falls through to the general "not a finite number" sentence.
    case analysis::Change_fault::not_finite:
        break;
    }
    return figure + " is not a finite number";
}

// The controls as summary figures or raw scores; a sample the analysis
// refuses ends the run.
series::Change_control_sample Load_controls(const Change_command_options& options, std::ostream& err)
{
    series::Change_control_sample sample;
    // Names the source in the error message: "--control" for summary figures, else the controls
    // file's path.
    std::string where = "--control";
    if (!options.control.empty()) {
        sample = Figures_of_text(options.control);
    } else {
        where = options.controls;
        std::vector<analysis::Change_scores> scores;
        // Read_control_rows gives the rows that hold both scores, in the order of options.columns.
        for (const auto& row : Read_control_rows(options.controls, options.columns, options.decimal, err).rows)
            scores.push_back({row[0], row[1]});
        sample = std::move(scores);
    }
    // Checked together with the row options, so --reliability and --level are judged here, once,
    // before any patient is computed.
    if (const auto refusal = series::Change_controls_problem(sample, options.row))
        throw Command_error(where + ": " + Refusal_text(*refusal));
    return sample;
}

// Returns the members of a JSON object without its braces. For example, {"n":40,"alternative":...}
// becomes "n":40,"alternative":..., ready to be joined into the table's own object.
std::string Json_members(const Change_command_options& options, const analysis::Change_controls& figures)
{
    const auto& change = options.row.change;
    nlohmann::ordered_json members = {{"n", figures.n},
                                      {"alternative", analysis::Name_of(change.test.alternative)},
                                      {"level", change.test.level},
                                      {"reliability", nullptr}};
    // reliability stays null unless --reliability was given.
    if (change.reliability) members["reliability"] = *change.reliability;
    if (options.row.bayes) {
        members["draws"] = options.row.bayes->draws;
        members["seed"] = options.row.bayes->seed;
    }
    const std::string text = members.dump();
    // Cutting the first and last characters removes the braces that dump() puts around the object.
    return text.substr(1, text.size() - 2);
}

int Run(const Change_command_options& options, std::ostream& out, std::ostream& err, const Environment& env)
{
    const series::Change_control_sample controls = Load_controls(options, err);
    // Raw scores are reduced to summary figures too. These figures feed the JSON members and each
    // patient's report.
    const analysis::Change_controls figures = series::Change_figures_of(controls);
    const bool bayes = options.row.bayes.has_value();

    Patient_table table;
    table.patients = options.patients;
    table.names = options.patient_columns.variables;
    table.id = options.patient_columns.id;
    table.decimal = options.decimal;
    table.columns = {series::Change_column_names(bayes), Json_members(options, figures)};
    table.format = options.format;
    table.csv_style = options.csv_style;
    table.output = options.output;
    table.report = options.report;
    table.threads = options.threads;
    // A single counter is shared by every row's Bayesian draws and by the table writer. It lives
    // until Write_patient_table returns, so the pointers set below stay valid.
    analysis::Draw_count draw_count;
    series::Change_row_options row_options = options.row;
    if (row_options.bayes) {
        row_options.bayes->count = &draw_count;
        table.draws = &draw_count;
    }
    series::Row_cells_of cells;
    // Rows may compute on several threads: this reads only what the run fixed.
    cells.computed = [&](const std::string& id, const analysis::Vector& values) {
        // The values come in the order of patient_columns.variables, so values[0] is the baseline
        // and values[1] the retest.
        const analysis::Change_scores patient{values[0], values[1]};
        series::Computed_row computed;
        series::Change_row row;
        try {
            row = series::Change_row_of(controls, patient, row_options);
        } catch (const analysis::EChange_refused& e) {
            computed.cells = series::Change_failed_cells(id, patient, Refusal_text(e.refusal), bayes);
            computed.report = series::Change_failed_report_lines(id, Refusal_text(e.refusal));
            return computed;
        }
        computed.cells = series::Change_cells(id, patient, row);
        // The wording depends on the controls: summary figures judge extrapolation by distance
        // from the mean, while raw scores judge it by their range.
        if (row.exact.extrapolated)
            computed.notes.push_back({0, std::holds_alternative<analysis::Change_controls>(controls)
                                             ? "the baseline lies more than 2.5 SD from the controls' mean; the "
                                               "predicted score is extrapolated"
                                             : "the baseline lies outside the controls' range; the predicted score "
                                               "is extrapolated"});
        // A report is built only when --report names a file.
        if (!options.report.empty())
            computed.report = series::Change_report_lines(figures, patient, row, options.row,
                                                          {id, env.decimal_separator});
        return computed;
    };
    // Used for rows that fail before any computation, so no patient scores are available to show.
    cells.failed = [&](const std::string& id, const std::string& error) {
        return series::Change_failed_cells(id, std::nullopt, error, bayes);
    };
    cells.failed_report = series::Change_failed_report_lines;
    return Write_patient_table(table, cells, out, err, env);
}

} // namespace

int Run_change_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                       const Environment& env)
{
    CLI::App app("Tests a patient's change between two testings against controls tested twice: the retest against\n"
                 "the score predicted from the baseline by the controls' regression, and the reliable-change indices.",
                 "talvern-cli change");
    app.footer(Examples);
    Texts t;
    app.add_option("patients", t.patients, "CSV file of the patients (columns id, t1, t2)")->required()->type_name("FILE");
    auto* control = app.add_option("--control", t.control,
                                   "The controls' baseline mean and SD, retest mean and SD, test-retest correlation "
                                   "and size, e.g. --control 100,15,104,15,0.8,40")
                        ->type_name("M1,SD1,M2,SD2,R,N");
    auto* controls = app.add_option("--controls", t.controls, "CSV file of the controls' raw scores, one control "
                                                              "per row, columns by name (see --columns)")
                         ->type_name("FILE");
    // --control and --controls are mutually exclusive; the parse lambda then requires one of them.
    control->excludes(controls);
    app.add_option("--columns", t.columns, "The baseline's and the retest's columns of --controls (default t1,t2)")
        ->type_name("T1,T2")
        ->needs(controls);
    app.add_option("--reliability", t.reliability,
                   "Reliability of the reliable-change indices, between 0 and 1 (default: the controls' r)")
        ->type_name("REL")
        ->check(Number_from(0, 1));
    app.add_option("--alternative", t.alternative, "less (default: a decline), greater (a gain; or where higher "
                                                   "is worse) or two-sided")
        ->type_name("ALTERNATIVE")
        ->check(CLI::IsMember({"less", "greater", "two-sided"}));
    app.add_option("--level", t.level, "Level of the intervals, 0.5 to 0.999 (default 0.95)")
        ->type_name("LEVEL")
        ->check(Number_from(0.5, 0.999));
    app.add_option("--format", t.format, "Table format: csv (default) or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "json"}));
    auto* csv_style = app.add_option("--csv-style", t.csv_style,
                                     "CSV table: rfc4180 (commas, decimal points; default) or excel-de (semicolons, "
                                     "decimal commas, a byte-order mark: German Excel opens it in columns)")
                          ->type_name("STYLE")
                          ->check(CLI::IsMember({"rfc4180", "excel-de"}));
    app.add_option("-o,--output", t.output, "Table file (default: standard output)")->type_name("FILE");
    app.add_option("--report", t.report,
                   "File of the German reports, one per patient in the order of the rows (a row not computed gets a "
                   "short report with its reason), e.g. --report reports.txt")
        ->type_name("FILE");
    Add_patient_file_options(app, t.decimal, t.id_column, t.patient_columns, "ID,T1,T2",
                             "the id, the baseline and the retest");
    Add_bayes_options(app, t.bayes);
    app.add_option("--threads", t.threads,
                   "Rows computed at once, 1 to " + std::to_string(Max_threads_option) +
                       " (default and at most: the machine's cores); the output is the same for any number")
        ->type_name("N")
        ->check(Whole_number_from(1, Max_threads_option));
    // Filled inside the parse lambda and read only by the run lambda that follows it.
    Change_command_options options;
    return Parse_and_run(
        app, argc, argv, out, err,
        [&] {
            // CLI11 can make neither option required on its own, since either one will do, so this
            // check is made by hand.
            if (t.control.empty() && t.controls.empty()) throw CLI::RequiredError("--control or --controls");
            if (csv_style->count() > 0 && t.format != "csv")
                throw CLI::ValidationError("--csv-style", "applies to the CSV table only, not to --format json");
            // An empty --controls or --report is passed along too, because the other controls
            // source and the absent report may leave them unset.
            Check_inputs_and_outputs({{t.patients, "the patients file"}, {t.controls, "the controls file"}},
                                     {{t.output.empty() ? "-" : t.output, "-o", "the table"},
                                      {t.report, "--report", "the reports"}});
            // Typed can still throw for --columns, so it is converted after the files are checked
            // but before Run.
            options = Typed(t);
        },
        [&] { return Run(options, out, err, env); });
}

} // namespace cli

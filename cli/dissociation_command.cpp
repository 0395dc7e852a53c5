/*
 * The main talvern-cli command. It parses the options into Options, checks their combinations and
 * paths, and then either hands over to the dissociation with covariates or calls Run. Run takes
 * the control figures from --control, --norms or --controls, checks them and builds the case
 * series. It then streams the patients through Process_patients into a CSV or JSON table, plus
 * optional reports. Parse errors print a hint and return Exit_failure. Run failures print their
 * message and return Exit_failure. A finished run returns 0 or 2 by whether any row failed.
 */
#include "dissociation_command.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "bayesian_tests.h"
#include "case_series.h"
#include "command_parts.h"
#include "covariate_dissociation.h"
#include "distrib.h"
#include "input_file.h"
#include "message_text.h"
#include "mirroring.h"
#include "norms_file.h"
#include "number_grammar.h"
#include "numbers.h"
#include "ordered_pool.h"
#include "thread_option.h"
#include "output_file.h"
#include "path_check.h"
#include "patient_file.h"
#include "progress.h"
#include "raw_controls.h"
#include "settings.h"
#include "test_descriptors.h"

namespace cli {

namespace {

const char* const Examples = R"(Examples:
  talvern-cli --control 100,15,100,15,.5,20 patients.csv
  talvern-cli --controls controls.csv --test udt --format json -o results.json patients.csv
  talvern-cli --control 100,15,100,15,.5,20 --report reports.txt patients.csv
  talvern-cli --control=-12.5,3,40,8,-.2,12 patients.csv   # a list that starts with a minus sign
  talvern-cli --control 100,15,100,15,.5,20 --extras --prior calibrated --seed 42 patients.csv
  talvern-cli --controls kontrollen.csv --columns Gedaechtnis,Benennen --patient-columns VPNr,Gedaechtnis,Benennen \
      --decimal comma --csv-style excel-de -o ergebnisse.csv patienten.csv
  talvern-cli --control 450,80,30,6,.4,25 --higher-is-worse x patients.csv   # X: reaction times
  talvern-cli dissociation --norms norms.json --tasks memory,naming --covariates age --extras patients.csv
  talvern-cli deficit --control 100,15,20 patients.csv   # one task; see talvern-cli deficit --help
  talvern-cli power --help   # power and sample size for planning a study

patients.csv has a header row with the columns x and y and an optional id
(otherwise the data row's number), or the columns named with
--patient-columns; - reads standard input. Separator: comma, semicolon or tab
(or Excel's first line sep=;). Input in UTF-8, Windows-1252 or UTF-16 with a
byte-order mark.

By default a lower score means worse performance (a deficit is a low score);
--higher-is-worse mirrors the tasks where a higher score is worse.

Numbers: an optional sign, digits with at most one decimal separator, an
optional exponent; no blanks or thousands separators. The decimal separator is
a point in comma-separated files; in semicolon or tab files a point or a
comma, and a cell such as 1.250 that reads differently under the two is
refused unless --decimal is given. Missing: an empty cell, NA, ., n/a, NaN.
Messages read FILE:LINE:COLUMN: reason, COLUMN being the field's number in its
row.

--extras adds the effect sizes with their intervals and the Bayesian tests as
the columns zccX ... seed before error; --draws, --seed and --prior need it.
The same seed and draws give the same figures on every run.

Exit status: 0 every row computed, 2 some rows failed (their reason in the
column error), 1 a usage error, a file error or a bad control sample (nothing
written).)";

// The options as the program uses them, converted once while parsing.
struct Options {
    // "-" is resolved in Run to env.standard_input.
    std::string patients; // a path, or "-" for standard input
    // Set only by the --control callback, and only when the list has six parts.
    std::optional<series::Control_texts> control;
    std::string controls;
    // X and Y of --controls, from --columns or taken from --tasks after parsing.
    std::optional<std::pair<std::string, std::string>> columns;
    // Id, X and Y columns of the patients file. They are set only without covariates, and only
    // when --tasks, --id-column or --patient-columns names something; otherwise the reader uses
    // its defaults.
    std::optional<std::array<std::string, 3>> patient_columns;
    // As typed; patient_columns and decimal are made from them.
    std::string decimal_text, id_column, patient_columns_text;
    analysis::Difference_test test = analysis::Difference_test::revised_standardized;
    series::Table_format format = series::Table_format::csv;
    series::Csv_style csv_style = series::Csv_style::rfc4180;
    std::optional<series::Decimal_mark> decimal;
    series::Higher_is_worse higher_is_worse;
    std::string output;
    std::string report;
    bool extras = false;
    analysis::Draw_options draws; // used with extras only
    // Changed only by --threads, through Threads_used.
    int threads = series::Ordered_pool::Machine_threads();
    // The dissociation with covariates (see covariate_dissociation.h).
    std::string norms;
    std::string tasks;
    std::string covariates;
};

// A non-empty --covariates sends the whole run down the covariate path, which accepts a narrower
// set of options.
bool With_covariates(const Options& options) { return !options.covariates.empty(); }

// The two tasks' names: --tasks, else x and y.
std::vector<std::string> Tasks_of(const Options& options)
{
    // Both paths use these names: the covariate options, the norms sample and the patient columns.
    return options.tasks.empty() ? std::vector<std::string>{"x", "y"} : Names_of(options.tasks);
}

// The draws of the extras, when asked for.
std::optional<analysis::Draw_options> Extras_of(const Options& options)
{
    // The draws are copied; each caller sets the count pointer on its own copy.
    if (!options.extras) return std::nullopt;
    return options.draws;
}

Covariate_dissociation_options Covariate_options_of(const Options& options)
{
    Covariate_dissociation_options typed;
    typed.patients = options.patients;
    // The first field, the typed figures, stays empty: --control with --covariates is refused
    // during parsing.
    typed.source = {{}, options.controls, options.norms, options.decimal};
    typed.rows.tasks = Tasks_of(options);
    typed.rows.covariates = Names_of(options.covariates);
    // The tasks come before the covariates, matching ID,X,Y,COVARIATE... of --patient-columns.
    std::vector<std::string> variables = typed.rows.tasks;
    variables.insert(variables.end(), typed.rows.covariates.begin(), typed.rows.covariates.end());
    typed.patient_columns = Patient_columns_of(options.id_column, options.patient_columns_text, variables,
                                               "ID,X,Y,COVARIATE...");
    typed.rows.extras = Extras_of(options);
    typed.format = options.format;
    typed.output = options.output;
    return typed;
}

// Gives one part per separator plus one, each passed through series::Trimmed. "" gives one part
// and "a,,b" gives three, so callers can see empty names. substr is given end - start, and when
// end is npos substr takes the rest of the text.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(series::Trimmed(std::string_view(text).substr(start, end - start)));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// count names separated by commas, none of them empty.
std::vector<std::string> Names(const std::string& option, const std::string& text, size_t count,
                               const std::string& what)
{
    // The error is raised on the given option. For example, --columns "memory," splits into two
    // parts, the second empty, and is refused just like a single name.
    const auto parts = Split(text, ',');
    bool empty = false;
    for (const auto& part : parts) empty = empty || part.empty();
    if (parts.size() != count || empty) throw CLI::ValidationError(option, what);
    return parts;
}

// A failure that ends the run with status 1; the message is complete.
using Run_error = Command_error;

// The control sample's texts, and where a message about them points.
struct Control_source {
    // The six figures as texts, in Figure_names order.
    series::Control_texts texts;
    // Set for --norms and --controls. For --control it is empty, so the check reads the texts.
    std::optional<analysis::Control_sample> figures; // computed from raw scores
    std::string name; // "--control" or the raw-scores file
};

// Same order as the --control list. failed_figure and the place in messages count from 1 over this
// array.
const std::array<const char*, 6> Figure_names = {"mX", "sX", "mY", "sY", "r", "n"};

// The typed figures by the number grammar of the data files, with a point.
series::Control_texts Typed_figures(const series::Control_texts& typed)
{
    series::Control_texts texts;
    for (size_t i = 0; i < typed.size(); ++i) {
        const series::Number_cell cell = series::Read_number_cell(typed[i], series::Decimal_mark::point);
        const std::string place = "--control:1:" + std::to_string(i + 1) + ": " + Figure_names[i];
        if (cell.kind == series::Number_cell::Kind::refused) throw Run_error(place + " " + cell.reason);
        if (cell.kind == series::Number_cell::Kind::missing)
            throw Run_error(place + (cell.text.empty() ? " is empty" : " is missing (" + cell.text + ")"));
        texts[i] = cell.text;
    }
    return texts;
}

// Why the worksheet's checks refused a control figure that is a number.
std::string Figure_rule(int figure)
{
    const std::string name = Figure_names[figure - 1];
    if (figure == 2 || figure == 4) return name + " must be greater than 0";
    if (figure == 5) return "r must lie strictly between -1 and 1";
    if (figure == 6) return "n must be a whole number greater than 2";
    return name + " is not a number";
}

// The two tasks' figures from a norms file, in full precision as from raw
// scores.
analysis::Control_sample Norms_sample(const Options& options)
{
    // Takes the two tasks of --tasks (default x, y) from the norms file.
    return series::Two_task_sample(Summary_of_norms(options.norms, Tasks_of(options)));
}

Control_source Control_of(const Options& options, std::ostream& err)
{
    // The sources are tried in the order --control, --norms, --controls. Parsing lets only one
    // through, and a missing --control and --norms mean --controls.
    if (options.control)
        return {series::Mirrored(Typed_figures(*options.control), options.higher_is_worse), std::nullopt, "--control"};
    if (!options.norms.empty()) {
        // The sample is mirrored before its texts are made, so texts and figures describe the same
        // mirrored sample.
        const analysis::Control_sample sample = series::Mirrored(Norms_sample(options), options.higher_is_worse);
        return {series::Texts_of(sample), sample, options.norms};
    }
    Input_file file(options.controls);
    series::Raw_controls_options reading;
    reading.columns = options.columns;
    reading.decimal = options.decimal;
    reading.notes = &err;
    series::Raw_control_sample sample;
    try {
        // A read failure gets the file name prefixed. Input_error passes through to
        // Run_dissociation_command, which escapes it.
        sample = series::Read_raw_controls(file.Stream(), options.controls, reading);
    } catch (const series::Csv_error& e) {
        throw Run_error(options.controls + ": " + e.what());
    }
    // The note goes to err, through Escaped, since the column names come from the file. Exactly
    // one dropped row reads "row", and any other count reads "rows".
    err << series::Escaped(options.controls + ": " + std::to_string(sample.n) + " controls from the columns \"" +
                   sample.x_name + "\" and \"" + sample.y_name + "\"; " + std::to_string(sample.dropped) +
                   (sample.dropped == 1 ? " row" : " rows") + " dropped for a missing value")
        << '\n';
    // Texts and figures are both mirrored with the same --higher-is-worse, so the check and the
    // case series see one sample.
    return {series::Mirrored(sample.Texts(), options.higher_is_worse),
            series::Mirrored(sample.Figures(), options.higher_is_worse), options.controls};
}

// The paths of the run, checked before anything is read or computed.
void Check_paths(const Options& options)
{
    // Runs after parsing and before any file is opened, so a clash between inputs and outputs
    // stops the run before anything is read or written.
    Check_inputs_and_outputs({{options.patients, "the patients file"},
                              {options.controls, "the controls file"},
                              {options.norms, "the norms file"}},
                             {{options.output.empty() ? "-" : options.output, "-o", "the table"},
                              {options.report, "--report", "the reports"}});
}

int Run(const Options& options, std::ostream& out, std::ostream& err, const Environment& env)
{
    // The decimal separator of messages and of the distribution texts is set before any figure is
    // formatted or checked.
    series::Message_host host(env.decimal_separator);
    distrib::Set_decimal_separator(env.decimal_separator);
    Set_application_texts();

    const Control_source source = Control_of(options, err);
    // Figures computed from raw scores or norms are checked at full precision. Typed figures are
    // checked as the texts the user gave.
    const series::Control_check check =
        source.figures ? series::Check_control_figures(*source.figures, host) : series::Check_control_texts(source.texts, host);
    if (check.failed_figure != 0) {
        const int figure = check.failed_figure;
        // failed_figure counts from 1, hence the - 1.
        const std::string& text = source.texts[figure - 1];
        if (options.control)
            throw Run_error("--control:1:" + std::to_string(figure) + ": " + Figure_rule(figure) + ", not " + text);
        // For a file source, the message shows the computed value. For example, raw scores with no
        // spread in X fail figure 2, "sX must be greater than 0", followed by the computed value.
        const double value = source.figures ? std::array{source.figures->mX, source.figures->sX, source.figures->mY,
                                                         source.figures->sY, source.figures->r,
                                                         source.figures->sample_size}[figure - 1]
                                            : 0;
        throw Run_error(source.name + ": " + Figure_rule(figure) + ", not " + series::Shortest_text(value) +
                        " (computed from the raw scores)");
    }
    // A sample the Bayesian tests cannot start from fails every patient
    // alike: the run stops as for any bad control sample.
    if (options.extras && options.draws.prior == analysis::Prior::calibrated && check.control.n < 4)
        throw Run_error(source.name + ": --extras with the calibrated prior: at least 4 controls are needed, not " +
                        std::to_string(check.control.n));
    // The extras' draws, counted so that a long row shows how far it has come.
    analysis::Draw_count draw_count;
    // A local copy, so the count pointer can be set without changing options.
    std::optional<analysis::Draw_options> extras = Extras_of(options);
    if (extras) extras->count = &draw_count;
    const series::Case_series case_series(check.control, source.texts, options.test, host, extras);
    // An empty reason means the extras can run. Any other reason stops the run, since every
    // patient would fail the same way.
    if (const std::string reason = case_series.Check_extras(); !reason.empty())
        throw Run_error(source.name + ": --extras with the " + series::Prior_name(options.draws.prior) + " prior: " + reason);

    std::optional<Input_file> patients_file;
    // "-" reads env.standard_input; a null pointer there means no standard input exists.
    std::istream* patients = env.standard_input;
    // The optional Input_file keeps the file's stream alive for the rest of the run.
    if (options.patients != "-") patients = &patients_file.emplace(options.patients).Stream();
    if (!patients) throw Run_error("-: no standard input");
    Output_file table_output(options.output, out);
    std::optional<Output_file> report_output;
    std::optional<series::Report_writer> report;
    if (!options.report.empty()) {
        report_output.emplace(options.report, out);
        report.emplace(report_output->sink);
    }
    series::Table_options table_options;
    table_options.csv_style = options.csv_style;
    table_options.higher_is_worse = options.higher_is_worse.Names();
    const auto table = series::Make_table_writer(options.format, table_output.sink, table_options);
    // The file's size is the total for progress. Standard input passes 0, since its size is not
    // known.
    Progress progress(err, env.show_progress, patients_file ? patients_file->Size() : 0);
    std::optional<Progress_ticker> ticker;
    // The ticker and the watch on the draw counter run only when draws are made and progress is
    // shown, so a long row with many draws still shows movement.
    if (extras && env.show_progress) {
        progress.Watch(draw_count);
        ticker.emplace(progress);
    }
    series::Patient_file_options reading;
    reading.columns = options.patient_columns;
    reading.decimal = options.decimal;
    reading.mirrored = options.higher_is_worse;
    reading.notes = &err;
    series::Series_summary summary;
    try {
        // Process_patients reads the rows, computes them on options.threads threads and writes
        // table and reports. After each row it reports the rows and bytes so far.
        summary = series::Process_patients(
            *patients, options.patients, reading, case_series, check.control, *table, report ? &*report : nullptr, err,
            [&progress](long rows, std::uint64_t bytes) { progress.Update(rows, bytes); }, options.threads);
        // Finish runs only when every row was processed. A CSV error skips it and ends the run
        // with the file's name.
        progress.Finish(summary.rows, summary.bytes_read);
    } catch (const series::Csv_error& e) {
        throw Run_error(options.patients + ": " + e.what());
    }
    // Standard output first: a table lost there fails the run before any
    // file is put in place.
    Check_written(out);
    if (report_output) report_output->Commit();
    table_output.Commit();
    // Failed rows are still in the table with their reason; only the status tells the caller that
    // some failed.
    return summary.failed > 0 ? Exit_rows_failed : Exit_all_computed;
}

// The difference tests of the table, the default first.
std::vector<std::string> Difference_test_names()
{
    // The default comes first, because Difference_test_choices marks the first name as the
    // default.
    return {analysis::Descriptor_of(analysis::Difference_test::revised_standardized).name,
            analysis::Descriptor_of(analysis::Difference_test::unstandardized).name};
}

// "rsdt (revised standardized, default) or udt (unstandardized)".
std::string Difference_test_choices()
{
    std::string text;
    for (const auto& name : Difference_test_names()) {
        const analysis::Test_descriptor& test = *analysis::Test_named(name);
        std::string caption = test.caption;
        // The caption is cut at its last " difference". Without one, rfind gives npos and substr
        // keeps the whole caption.
        caption = caption.substr(0, caption.rfind(" difference"));
        text += text.empty() ? name + " (" + caption + ", default)" : " or " + name + " (" + caption + ")";
    }
    return text;
}

// The first argument that looks like an option the program does not have
// (before a lone "--"), or "". CLI11 would blame the arguments after it too.
std::string Unknown_option(const CLI::App& app, int argc, const char* const* argv)
{
    // Starts at 1 to skip the program's name. Lone "-" and arguments without a leading dash are
    // not options. "--name=value" is looked up by the part before '='.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg.size() < 2 || arg[0] != '-') continue;
        const std::string name(arg.substr(0, arg.find('=')));
        if (name.size() > 2 && name[1] != '-') continue; // "-ofile": CLI11 reads it as -o file
        // A null result means CLI11 has no option of that name; that argument is the one reported.
        if (!app.get_option_no_throw(name)) return name;
    }
    return {};
}

} // namespace

int Run_dissociation_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                             const Environment& env)
{
    CLI::App app("Tests a case series, patient after patient, against one control sample: the difference test,\n"
                 "the deficit tests with their confidence limits and the dissociation verdict, as a table.",
                 "talvern-cli");
    app.footer(Examples);
    app.set_version_flag("--version", "talvern-cli " TALVERN_VERSION, "Print the program's name and version");
    Options options;
    Covariate_dissociation_options covariate_options;
    app.add_option("patients", options.patients,
                   "CSV file of the patients (columns id, x, y; see --patient-columns); - reads standard input")
        ->required()
        ->type_name("FILE");
    // A function option, so the list is split and counted as it is parsed. A wrong count becomes a
    // usage error naming --control.
    auto* control = app.add_option_function<std::string>(
                           "--control",
                           [&options](const std::string& text) {
                               const auto parts = Split(text, ',');
                               if (parts.size() != 6)
                                   throw CLI::ValidationError("--control", "six figures are needed (mX,sX,mY,sY,r,n), not " +
                                                                               std::to_string(parts.size()));
                               // The count has just been checked to be six, so all six figures are
                               // copied.
                               options.control.emplace();
                               std::copy(parts.begin(), parts.end(), options.control->begin());
                           },
                           "Control figures mX,sX,mY,sY,r,n (e.g. --control 100,15,100,15,.5,20; "
                           "a list that starts with a minus sign: --control=-12.5,...)")
                        ->type_name("mX,sX,mY,sY,r,n");
    auto* controls = app.add_option("--controls", options.controls,
                                    "CSV file of the controls' raw scores, one control per row, the columns x and y "
                                    "(e.g. --controls controls.csv)")
                         ->type_name("FILE");
    control->excludes(controls);
    app.add_option_function<std::string>(
           "--columns",
           [&options](const std::string& text) {
               // Requires exactly two non-empty names, stored as the X and Y columns of
               // --controls.
               const auto names = Names("--columns", text, 2, "two column names are needed (X,Y)");
               options.columns = std::pair{names[0], names[1]};
           },
           "The X and Y columns of --controls by name (e.g. --columns memory,naming); default: x and y")
        ->type_name("X,Y")
        ->needs(controls);
    Add_patient_file_options(app, options.decimal_text, options.id_column, options.patient_columns_text,
                             "ID,X,Y[,COVARIATE...]",
                             "the id, X and Y, then the covariates in the order of --covariates; default: id "
                             "(optional), x and y, or the names of --tasks and --covariates");
    app.add_option_function<std::string>(
           "--higher-is-worse",
           [&options](const std::string& text) {
               // "x" gives {true, false}, "y" gives {false, true} and "x,y" gives both; the check
               // allows only these three texts.
               options.higher_is_worse = {text == "x" || text == "x,y", text == "y" || text == "x,y"};
           },
           "The tasks on which a higher score means worse performance (reaction times, errors): x, y or x,y; "
           "their scores and control means are mirrored so that a deficit means worse performance. Default: "
           "lower scores mean worse performance on both")
        ->type_name("TASKS")
        ->check(CLI::IsMember({"x", "y", "x,y"}));
    app.add_option_function<std::string>(
           "--test",
           [&options](const std::string& text) { options.test = analysis::Test_named(text)->difference.value(); },
           "Difference test: " + Difference_test_choices() + ", e.g. --test udt")
        ->type_name("TEST")
        ->check(CLI::IsMember(Difference_test_names()));
    app.add_option_function<std::string>(
           "--format",
           [&options](const std::string& text) {
               options.format = text == "json" ? series::Table_format::json : series::Table_format::csv;
           },
           "Table format: csv (default) or json, e.g. --format json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "json"}));
    auto* csv_style = app.add_option_function<std::string>(
                             "--csv-style",
                             [&options](const std::string& text) {
                                 options.csv_style = text == "excel-de" ? series::Csv_style::excel_de : series::Csv_style::rfc4180;
                             },
                             "CSV table: rfc4180 (commas, decimal points; default) or excel-de (semicolons, "
                             "decimal commas, a byte-order mark: German Excel opens it in columns)")
                          ->type_name("STYLE")
                          ->check(CLI::IsMember({"rfc4180", "excel-de"}));
    app.add_option("-o,--output", options.output, "Table file (default: standard output), e.g. -o results.json")
        ->type_name("FILE");
    app.add_option("--report", options.report,
                   "File of the German reports, one per patient in the order of the rows (a row not computed gets a "
                   "short report with its reason), as the desktop program saves them (e.g. --report reports.txt)")
        ->type_name("FILE");
    auto* extras = app.add_flag("--extras", options.extras,
                                "Add the effect sizes Z-CC and Z-DCC with their intervals and the Bayesian tests "
                                "for a deficit and of the standardized difference (columns zccX ... seed)");
    app.add_option_function<std::string>(
           "--draws",
           [&options](const std::string& text) {
               // Whole_number_from limits the value to 1..Max_draws before the cast to int.
               options.draws.draws = static_cast<int>(series::Parse_whole_number(text).value());
           },
           "Draws of the Bayesian tests, 1 to " + std::to_string(analysis::Max_draws) + " (default " +
               std::to_string(analysis::Default_draws) + "; under the calibrated prior the draws kept), "
               "e.g. --draws 1000000")
        ->type_name("N")
        ->check(Whole_number_from(1, analysis::Max_draws))
        ->needs(extras);
    app.add_option_function<std::string>(
           "--seed", [&options](const std::string& text) { options.draws.seed = series::Parse_whole_number(text).value(); },
           "Seed of the draws, 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) + " (default " +
               std::to_string(analysis::Default_seed) + "), e.g. --seed 42")
        ->type_name("N")
        ->check(Whole_number_from(0, std::numeric_limits<std::uint64_t>::max()))
        ->needs(extras);
    app.add_option_function<std::string>(
           "--prior",
           [&options](const std::string& text) {
               // The check allows only standard and calibrated, so anything but calibrated is
               // standard.
               options.draws.prior = text == "calibrated" ? analysis::Prior::calibrated : analysis::Prior::standard;
           },
           "Prior of the Bayesian difference test: standard (default) or calibrated (needs at least "
           "four controls), e.g. --prior calibrated")
        ->type_name("PRIOR")
        ->check(CLI::IsMember({"standard", "calibrated"}))
        ->needs(extras);
    app.add_option_function<std::string>(
           "--threads",
           [&options](const std::string& text) {
               // The value is checked to lie in 1..Max_threads_option, then passed to Threads_used
               // for the count used.
               options.threads = series::Ordered_pool::Threads_used(series::Parse_whole_number(text).value());
           },
           "Rows computed at once, 1 to " + std::to_string(Max_threads_option) +
                       " (default and at most: the machine's cores); the output is the same for any number, e.g. "
                       "--threads 2")
        ->type_name("N")
        ->check(Whole_number_from(1, Max_threads_option));
    auto* norms = app.add_option("--norms", options.norms, "JSON file of the controls' summary figures over the "
                                                            "tasks and covariates (see talvern-cli deficit --help)")
                      ->type_name("FILE");
    // With control->excludes(controls) above, the three control sources exclude one another in
    // every pair.
    norms->excludes(control)->excludes(controls);
    app.add_option("--tasks", options.tasks,
                   "The two tasks by name: the columns of --controls and of the patients file, or the variables of "
                   "--norms (default x,y)")
        ->type_name("X,Y")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                const auto names = Names_of(text);
                const bool empty = std::any_of(names.begin(), names.end(), [](const auto& name) { return name.empty(); });
                return names.size() == 2 && !empty ? "" : "two task names are needed (X,Y)";
            },
            ""));
    app.add_option("--covariates", options.covariates, "Covariates by name: each task against the score predicted "
                                                       "from them, e.g. --covariates age,education")
        ->type_name("NAME[,NAME...]");
    try {
        // Thrown as an ExtrasError, so it takes the parse-error path below, exits with
        // Exit_failure and names only this argument.
        if (const std::string unknown = Unknown_option(app, argc, argv); !unknown.empty())
            throw CLI::ExtrasError("unknown option " + unknown, CLI::ExitCodes::ExtrasError);
        app.parse(argc, argv);
        // No source of control figures at all is a usage error, raised after CLI11 has filled the
        // options.
        if (!options.control && options.controls.empty() && options.norms.empty())
            throw CLI::RequiredError("--control, --controls or --norms");
        // csv_style->count() tells whether --csv-style was typed, since its default is already
        // rfc4180.
        if (csv_style->count() > 0 && options.format != series::Table_format::csv)
            throw CLI::ValidationError("--csv-style", "applies to the CSV table only, not to --format json");
        // The covariate path reads raw scores or norms only. It also has no reports and no choice
        // of difference test, so these options are refused rather than ignored.
        if (With_covariates(options) && (options.control || options.columns || !options.report.empty() ||
                                         app.count("--test") > 0))
            throw CLI::ValidationError("--covariates go with --controls or --norms, and not with --columns, "
                                       "--report or --test");
        if (With_covariates(options) && (app.count("--higher-is-worse") > 0 || csv_style->count() > 0))
            throw CLI::ValidationError(app.count("--higher-is-worse") > 0 ? "--higher-is-worse" : "--csv-style",
                                       "does not apply with --covariates; there, change the sign of such a "
                                       "task's scores in the files, and read the table as standard CSV");
        // --control carries no names, and --columns already names the columns, so --tasks would
        // clash with either.
        if (!options.tasks.empty() && (options.control || options.columns))
            throw CLI::ValidationError("--tasks", "names the columns of --controls or the variables of --norms; not "
                                                  "with --control or --columns");
        // The texts are typed only after parsing has filled them and the combinations have passed.
        options.decimal = Decimal_of(options.decimal_text);
        // Built inside the try, so a CLI11 error from Patient_columns_of is reported like any
        // other usage error.
        if (With_covariates(options))
            covariate_options = Covariate_options_of(options);
        else if (!options.tasks.empty() || !options.id_column.empty() || !options.patient_columns_text.empty()) {
            // Only the id and the two tasks can be named here, because covariates take the other
            // path.
            const auto named = Patient_columns_of(options.id_column, options.patient_columns_text, Tasks_of(options),
                                                  "ID,X,Y");
            options.patient_columns = std::array{named.id, named.variables[0], named.variables[1]};
        }
        // With --controls, the task names also select the controls' X and Y columns. --columns has
        // already been refused together with --tasks.
        if (!options.tasks.empty() && !options.controls.empty()) {
            const auto tasks = Tasks_of(options);
            options.columns = std::pair{tasks[0], tasks[1]};
        }
        Check_paths(options);
    } catch (const CLI::CallForHelp&) {
        // Help and version go to out and count as a successful run.
        out << app.help();
        return Exit_all_computed;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return Exit_all_computed;
    } catch (const CLI::ParseError& e) {
        // Every parse error gets the same prefix and hint, and the run returns Exit_failure before
        // any input is read.
        err << "talvern-cli: " << e.what() << "\nRun with --help for the options.\n";
        return Exit_failure;
    }
    try {
        // Both paths throw the same error types, so the handlers below serve both.
        if (With_covariates(options)) return Run_covariate_dissociation(covariate_options, out, err, env);
        return Run(options, out, err, env);
    } catch (const Run_error& e) {
        // Run_error messages are complete and already name their file or option.
        err << e.what() << '\n';
    } catch (const series::Input_error& e) {
        // Input_error messages carry text from the files, so they are escaped before printing.
        err << series::Escaped(e.what()) << '\n';
    } catch (const Output_error& e) {
        err << e.what() << '\n';
    }
    // Reached only after one of the handlers above; every caught run failure ends with
    // Exit_failure.
    return Exit_failure;
}

} // namespace cli

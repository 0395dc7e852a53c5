/*
 * Builds the deficit subcommand. CLI11 options fill Texts with raw strings. A convert step checks
 * the combinations CLI11 cannot express, checks the paths, and turns the strings into
 * Deficit_options through Typed. Run loads the control sample for the one task and its covariates,
 * fits the model and writes one table row per patient, with optional sentence and label columns.
 * Parse_and_run joins parsing and running, so both report through the same out and err streams.
 */
#include "deficit_command.h"


#include "bayesian_tests.h"
#include "command_parts.h"
#include "deficit_rows.h"
#include "deficit_wording.h"
#include "numbers.h"
#include "path_check.h"
#include "table_members.h"
#include "test_descriptors.h"

namespace cli {

namespace {

const char* const Examples = R"(Examples:
  talvern-cli deficit --control 100,15,20 patients.csv
  talvern-cli deficit --norms norms.json --task memory --covariates age patients.csv
  talvern-cli deficit --controls controls.csv --task memory --covariates age,education --bayes patients.csv
  talvern-cli deficit --control 10,2,30 --task errors --alternative greater patients.csv

patients.csv has a header row with the task's column (named by --task,
default x), the covariates' columns and an optional id, or the columns named
by --patient-columns ID,TASK[,COVARIATE...]; --id-column names the id alone.
p is the tail that --alternative names; the dissociation table's pX is the
tail on the side of the score. --norms is a JSON file of summary figures:
  {"n": 160, "variables": [{"name": "memory", "mean": 41.3, "sd": 13.2},
                           {"name": "age", "mean": 63.8, "sd": 8.42}],
   "correlations": [[1, -0.58], [-0.58, 1]]}

Exit status: 0 every row computed, 2 some rows failed (their reason in the
column error), 1 a usage error, a file error or a bad control sample (nothing
written).)";

// Raw option strings as typed; the initialisers (task x, alternative less, level 0.95, csv) are
// the defaults the help texts name.
struct Texts {
    std::string patients, control, controls, norms, task = "x", covariates, alternative = "less", level = "0.95";
    std::string format = "csv", output;
    std::string decimal, id_column, patient_columns;
    bool sentences = false;
    std::string labels, language;
    Bayes_texts bayes;
};

// The options as typed values, converted once after parsing.
struct Deficit_options {
    std::string patients;
    Control_source_options source;
    Patient_columns_named patient_columns;
    series::Deficit_options table;
    series::Table_format format = series::Table_format::csv;
    std::string output;
    series::Deficit_wording wording;
};

// Typed runs only after CLI11 has checked --alternative against Alternative_names and --level with
// Number_from. Both value() calls depend on those checks, and on the defaults parsing.
Deficit_options Typed(const Texts& t)
{
    Deficit_options options;
    options.patients = t.patients;
    options.source = {t.control, t.controls, t.norms, Decimal_of(t.decimal)};
    series::Deficit_options& table = options.table;
    table.task = series::Trimmed(t.task);
    table.covariates = Names_of(t.covariates);
    // The task comes before the covariates, the order ID,TASK[,COVARIATE...] that
    // --patient-columns lists.
    std::vector<std::string> variables = {table.task};
    variables.insert(variables.end(), table.covariates.begin(), table.covariates.end());
    options.patient_columns = Patient_columns_of(t.id_column, t.patient_columns, variables, "ID,TASK[,COVARIATE...]");
    table.test = {analysis::Alternative_named(t.alternative).value(), series::Parse_number(t.level).value(), true};
    table.bayes = Draws_of(t.bayes);
    // The option's check allows only csv and json, so any other value here is csv.
    options.format = t.format == "json" ? series::Table_format::json : series::Table_format::csv;
    options.output = t.output;
    options.wording.sentences = t.sentences;
    // An empty --labels means no label column. The check allows only aacn and de, so anything but
    // de is aacn.
    if (!t.labels.empty())
        options.wording.labels = t.labels == "de" ? series::Percentile_scheme::de : series::Percentile_scheme::aacn;
    // Only de changes the language; en and an empty value keep the wording's default.
    if (t.language == "de") options.wording.language = series::Language::de;
    return options;
}

int Run(const Deficit_options& options, std::ostream& out, std::ostream& err, const Environment& env)
{
    // The sample is loaded with the one task first, so that task's model is index 0.
    const Covariate_controls controls =
        Load_covariate_controls(options.source, {options.table.task}, options.table.covariates, err);
    const analysis::Covariate_model model = Fit_task(controls, 0);

    // A copy, because options is const and rows.bayes->count is pointed at the local counter
    // below.
    series::Deficit_options rows = options.table;
    Patient_table table;
    table.patients = options.patients;
    table.names = options.patient_columns.variables;
    table.id = options.patient_columns.id;
    table.decimal = options.source.decimal;
    // The column list is made once and used for both the worded header and the worded cells, so
    // the two always agree.
    const auto columns = series::Deficit_columns(rows.bayes.has_value());
    table.columns = {series::Worded_deficit_columns(columns, options.wording), series::Deficit_json_members(rows, model.n)};
    table.format = options.format;
    table.output = options.output;
    // draw_count lives on this frame. rows and table keep pointers to it until Write_patient_table
    // returns.
    analysis::Draw_count draw_count;
    if (rows.bayes) {
        rows.bayes->count = &draw_count;
        table.draws = &draw_count;
    }
    series::Row_cells_of cells;
    // The callbacks hold rows and model by reference; they are called only inside the
    // Write_patient_table call below.
    cells.computed = [&](const std::string& id, const analysis::Vector& values) {
        return series::Deficit_row(id, rows, model, values);
    };
    cells.failed = [&](const std::string& id, const std::string& error) {
        return series::Deficit_failed_row(id, rows, error);
    };
    // The cells are wrapped with the same columns and wording, to add the sentence and label cells
    // to each computed or failed row.
    return Write_patient_table(table, series::Worded_deficit_cells(cells, columns, options.wording, rows, model), out,
                               err, env);
}

} // namespace

int Run_deficit_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                        const Environment& env)
{
    CLI::App app("Tests one task per patient against a control sample: the deficit test, or with covariates the\n"
                 "test of the obtained against the predicted score, with effect sizes and their intervals.",
                 "talvern-cli deficit");
    app.footer(Examples);
    Texts t;
    app.add_option("patients", t.patients, "CSV file of the patients (columns id, the task, the covariates)")
        ->required()
        ->type_name("FILE");
    auto* control = app.add_option("--control", t.control, "Control mean, SD and size of the task, e.g. --control "
                                                           "100,15,20 (a negative mean: --control=-3,1,20)")
                        ->type_name("MEAN,SD,N");
    auto* controls = app.add_option("--controls", t.controls, "CSV file of the controls' raw scores, one control "
                                                              "per row, columns by name")
                         ->type_name("FILE");
    auto* norms =
        app.add_option("--norms", t.norms, "JSON file of the controls' summary figures (see below)")->type_name("FILE");
    // The three control sources exclude one another, and convert requires at least one, so exactly
    // one is given.
    control->excludes(controls)->excludes(norms);
    controls->excludes(norms);
    app.add_option("--task", t.task, "The task's column (patients, --controls) or variable (--norms); default x")
        ->type_name("NAME");
    auto* covariates = app.add_option("--covariates", t.covariates,
                                      "Covariates by name, e.g. --covariates age,education (with --controls or "
                                      "--norms)")
                           ->type_name("NAME[,NAME...]");
    // --control holds only the task's mean, SD and size, with no covariate figures, so it cannot
    // go with --covariates.
    covariates->excludes(control);
    app.add_option("--alternative", t.alternative, "less (default: a deficit is a low score), greater (where "
                                                   "higher is worse) or two-sided")
        ->type_name("ALTERNATIVE")
        ->check(CLI::IsMember(analysis::Alternative_names()));
    app.add_option("--level", t.level, "Level of the intervals, 0.5 to 0.999 (default 0.95)")
        ->type_name("LEVEL")
        ->check(Number_from(0.5, 0.999));
    app.add_option("--format", t.format, "Table format: csv (default) or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "json"}));
    app.add_option("-o,--output", t.output, "Table file (default: standard output)")->type_name("FILE");
    Add_patient_file_options(app, t.decimal, t.id_column, t.patient_columns, "ID,TASK[,COVARIATE...]",
                             "the id, the task and the covariates, in the order of --covariates");
    Add_bayes_options(app, t.bayes);
    app.add_flag("--sentences", t.sentences, "Add a sentence for a report per row (column sentence)");
    auto* labels = app.add_option("--labels", t.labels, "Add a label for pct (column label): aacn (exceptionally low "
                                                        "... exceptionally high) or de (PR bands)")
                       ->type_name("SCHEME")
                       ->check(CLI::IsMember({"aacn", "de"}));
    app.add_option("--language", t.language, "Language of the sentence and the label: en (default) or de")
        ->type_name("LANGUAGE")
        ->check(CLI::IsMember({"en", "de"}));
    Deficit_options options;
    // The checks run as CLI11 errors, like the parser's own, so a missing source or a stray
    // --language is reported as a usage error before anything is read.
    const auto convert = [&] {
        if (t.control.empty() && t.controls.empty() && t.norms.empty())
            throw CLI::RequiredError("--control, --controls or --norms");
        // labels->count() tells whether --labels was given at all. --language changes only the
        // sentence and the label, so alone it has nothing to apply to.
        if (!t.language.empty() && !t.sentences && labels->count() == 0)
            throw CLI::ValidationError("--language", "needs --sentences or --labels");
        // An empty -o means standard output, passed as "-" so the path check can tell it apart
        // from a file.
        Check_inputs_and_outputs({{t.patients, "the patients file"}, {t.controls, "the controls file"},
                                  {t.norms, "the norms file"}},
                                 {{t.output.empty() ? "-" : t.output, "-o", "the table"}});
        options = Typed(t);
    };
    // options is filled by convert and read by Run, so convert must finish before Run starts.
    return Parse_and_run(app, argc, argv, out, err, convert, [&] { return Run(options, out, err, env); });
}

} // namespace cli

#include "program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>

#include <CLI/CLI.hpp>

#include "bayesian_tests.h"
#include "case_series.h"
#include "distrib.h"
#include "numbers.h"
#include "output_file.h"
#include "patient_file.h"
#include "power_command.h"
#include "raw_controls.h"
#include "settings.h"

namespace cli {

namespace {

const char* const Examples = R"(Examples:
  talvern-cli --control 100,15,100,15,.5,20 patients.csv
  talvern-cli --controls controls.csv --test udt --format json -o results.json patients.csv
  talvern-cli --control 100,15,100,15,.5,20 --report reports.txt patients.csv
  talvern-cli --control=-12.5,3,40,8,-.2,12 patients.csv   # a list that starts with a minus sign
  talvern-cli --control 100,15,100,15,.5,20 --extras --prior calibrated --seed 42 patients.csv
  talvern-cli power --help   # power and sample size for planning a study

patients.csv has a header row with the columns x and y and an optional id
(otherwise the data row's number). Separator: comma, semicolon or tab; with a
semicolon or a tab a decimal comma is read too. Messages read
FILE:LINE:COLUMN: reason, COLUMN being the field's number in its row.

--extras adds the effect sizes with their intervals and the Bayesian tests as
the columns zccX ... seed before error; --draws, --seed and --prior need it.
The same seed and draws give the same figures on every run.

Exit status: 0 every row computed, 2 some rows failed (their reason in the
column error), 1 a usage error, a file error or a bad control sample (nothing
written).)";

struct Options {
    std::string patients;
    std::string control;
    std::string controls;
    std::string columns;
    std::string test = "rsdt";
    std::string format = "csv";
    std::string output;
    std::string report;
    bool extras = false;
    // Read as plain decimal digits (see Whole_number).
    std::string draws = std::to_string(analysis::Default_draws);
    std::string seed = std::to_string(analysis::Default_seed);
    std::string prior = "standard";
};

// The draws of the extras, when asked for; the texts passed Whole_number.
std::optional<analysis::Draw_options> Extras_of(const Options& options)
{
    if (!options.extras) return std::nullopt;
    analysis::Draw_options draws;
    draws.draws = static_cast<int>(Parse_whole_number(options.draws).value());
    draws.seed = Parse_whole_number(options.seed).value();
    draws.prior = options.prior == "calibrated" ? analysis::Prior::calibrated : analysis::Prior::standard;
    return draws;
}

// A whole number from smallest to largest in plain decimal digits.
CLI::Validator Whole_number(std::uint64_t smallest, std::uint64_t largest)
{
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const auto value = Parse_whole_number(text);
            if (value && *value >= smallest && *value <= largest) return {};
            return "a whole number from " + std::to_string(smallest) + " to " + std::to_string(largest) +
                   " is needed, not \"" + text + "\"";
        },
        "");
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(Trimmed(std::string_view(text).substr(start, end - start)));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A failure that ends the run with status 1; the message is complete.
class Run_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::ifstream Open_input(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Run_error(path + ": " + std::strerror(errno));
    return in;
}

std::uint64_t Size_of(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// The control sample's texts, and where a message about them points.
struct Control_source {
    Control_texts texts;
    std::string name; // "--control" or the raw-scores file
};

Control_source Control_of(const Options& options, std::ostream& err)
{
    if (!options.control.empty()) {
        const auto parts = Split(options.control, ',');
        if (parts.size() != 6)
            throw Run_error("--control: six figures are needed (mX,sX,mY,sY,r,n), not " +
                            std::to_string(parts.size()));
        Control_texts texts;
        std::copy(parts.begin(), parts.end(), texts.begin());
        return {texts, "--control"};
    }
    std::optional<std::pair<std::string, std::string>> names;
    if (!options.columns.empty()) {
        const auto parts = Split(options.columns, ',');
        if (parts.size() != 2) throw Run_error("--columns: two column names are needed (X,Y)");
        names = std::pair{parts[0], parts[1]};
    }
    std::ifstream in = Open_input(options.controls);
    Raw_control_sample sample;
    try {
        sample = Read_raw_controls(in, options.controls, names);
    } catch (const Csv_error& e) {
        throw Run_error(options.controls + ": " + e.what());
    }
    err << options.controls << ": " << sample.n << " controls from the columns \"" << sample.x_name << "\" and \""
        << sample.y_name << "\"; " << sample.dropped << (sample.dropped == 1 ? " row" : " rows")
        << " dropped for a missing or non-numeric value\n";
    return {sample.Texts(), options.controls};
}

int Run(const Options& options, std::ostream& out, std::ostream& err, const Environment& env)
{
    Message_host host(env.decimal_separator);
    distrib::Set_decimal_separator(env.decimal_separator);
    Set_application_texts();

    const Control_source source = Control_of(options, err);
    const auto test = options.test == "udt" ? analysis::Difference_test::unstandardized
                                            : analysis::Difference_test::revised_standardized;
    const Case_series series(source.texts, test, host, Extras_of(options));
    const Control_check check = series.Check_control();
    if (check.failed_figure != 0) {
        const bool typed = !options.control.empty();
        throw Run_error(source.name + (typed ? ":1:" + std::to_string(check.failed_figure) : std::string()) + ": " +
                        check.reason);
    }
    // A sample the Bayesian tests cannot start from fails every patient
    // alike: the run stops as for any bad control sample.
    if (const std::string reason = series.Check_extras(check.control); !reason.empty())
        throw Run_error(source.name + ": --extras with the " + options.prior + " prior: " + reason);

    std::ifstream patients = Open_input(options.patients);
    Output_file table_output(options.output, out);
    std::optional<Output_file> report_output;
    std::optional<Report_writer> report;
    if (!options.report.empty()) {
        report_output.emplace(options.report, out);
        report.emplace(report_output->sink);
    }
    const auto table = Make_table_writer(options.format == "json" ? Table_format::json : Table_format::csv,
                                         table_output.sink);
    Progress progress(err, env.show_progress, Size_of(options.patients));
    Series_summary summary;
    try {
        summary = Process_patients(patients, options.patients, series, check.control, *table,
                                   report ? &*report : nullptr, err, progress);
    } catch (const Csv_error& e) {
        throw Run_error(options.patients + ": " + e.what());
    }
    // Standard output first: a table lost there fails the run before any
    // file is put in place.
    Check_written(out);
    if (report_output) report_output->Commit();
    table_output.Commit();
    return summary.failed > 0 ? Exit_rows_failed : Exit_all_computed;
}

} // namespace

int Run_program(int argc, const char* const* argv, std::ostream& out, std::ostream& err, const Environment& env)
{
    if (argc > 1 && std::string_view(argv[1]) == "power") return Run_power_command(argc - 1, argv + 1, out, err, env);
    CLI::App app("Tests a case series, patient after patient, against one control sample: the difference test,\n"
                 "the deficit tests with their confidence limits and the dissociation verdict, as a table.",
                 "talvern-cli");
    app.footer(Examples);
    Options options;
    app.add_option("patients", options.patients, "CSV file of the patients (columns id, x, y)")
        ->required()
        ->type_name("FILE");
    auto* control = app.add_option("--control", options.control,
                                   "Control figures mX,sX,mY,sY,r,n (e.g. --control 100,15,100,15,.5,20; "
                                   "a list that starts with a minus sign: --control=-12.5,...)")
                        ->type_name("mX,sX,mY,sY,r,n");
    auto* controls = app.add_option("--controls", options.controls,
                                    "CSV file of the controls' raw scores, one control per row "
                                    "(e.g. --controls controls.csv)")
                         ->type_name("FILE");
    control->excludes(controls);
    app.add_option("--columns", options.columns,
                   "The X and Y columns of --controls by name (e.g. --columns memory,naming); "
                   "default: the first two numeric columns")
        ->type_name("X,Y")
        ->needs(controls);
    app.add_option("--test", options.test, "Difference test: rsdt (revised standardized, default) or udt "
                                           "(unstandardized), e.g. --test udt")
        ->type_name("TEST")
        ->check(CLI::IsMember({"rsdt", "udt"}));
    app.add_option("--format", options.format, "Table format: csv (default) or json, e.g. --format json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "json"}));
    app.add_option("-o,--output", options.output, "Table file (default: standard output), e.g. -o results.json")
        ->type_name("FILE");
    app.add_option("--report", options.report,
                   "File of the German reports of every computed patient, as the desktop program saves them "
                   "(e.g. --report reports.txt)")
        ->type_name("FILE");
    auto* extras = app.add_flag("--extras", options.extras,
                                "Add the effect sizes Z-CC and Z-DCC with their intervals and the Bayesian tests "
                                "for a deficit and of the standardized difference (columns zccX ... seed)");
    app.add_option("--draws", options.draws,
                   "Draws of the Bayesian tests, 1 to " + std::to_string(analysis::Max_draws) + " (default " +
                       std::to_string(analysis::Default_draws) + "; under the calibrated prior the draws kept), "
                       "e.g. --draws 1000000")
        ->type_name("N")
        ->check(Whole_number(1, analysis::Max_draws))
        ->needs(extras);
    app.add_option("--seed", options.seed,
                   "Seed of the draws, 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                       " (default " + std::to_string(analysis::Default_seed) + "), e.g. --seed 42")
        ->type_name("N")
        ->check(Whole_number(0, std::numeric_limits<std::uint64_t>::max()))
        ->needs(extras);
    app.add_option("--prior", options.prior,
                   "Prior of the Bayesian difference test: standard (default) or calibrated (needs at least "
                   "four controls), e.g. --prior calibrated")
        ->type_name("PRIOR")
        ->check(CLI::IsMember({"standard", "calibrated"}))
        ->needs(extras);
    try {
        app.parse(argc, argv);
        if (options.control.empty() && options.controls.empty())
            throw CLI::RequiredError("--control or --controls");
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return Exit_all_computed;
    } catch (const CLI::ParseError& e) {
        err << "talvern-cli: " << e.what() << "\nRun with --help for the options.\n";
        return Exit_failure;
    }
    try {
        return Run(options, out, err, env);
    } catch (const Run_error& e) {
        err << e.what() << '\n';
    } catch (const Input_error& e) {
        err << e.what() << '\n';
    } catch (const Output_error& e) {
        err << e.what() << '\n';
    }
    return Exit_failure;
}

} // namespace cli

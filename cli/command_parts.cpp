/*
 * Gathers the shared steps of the subcommands that read a control sample and a patients file:
 * option registration and validation, turning option texts into typed values, loading and checking
 * the control summary, and writing the per-patient table. Input and library errors are turned into
 * Command_error, or into CLI::ValidationError when a column list is refused, so that Parse_and_run
 * can print one message and end with status 1. Write_patient_table opens the patients file, builds
 * the table and report sinks, runs the rows through an Ordered_pool and commits the output files
 * only after every row has been written.
 */
#include "command_parts.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <limits>

#include "bayesian_tests.h"
#include "case_fold.h"
#include "csv_reader.h"
#include "fault_text.h"
#include "named_columns.h"
#include "norms_file.h"
#include "numbers.h"
#include "ordered_pool.h"
#include "output_file.h"
#include "progress.h"
#include "report_writer.h"
#include "run_time_errors.h"

namespace cli {

namespace {

// --control MEAN,SD,N as one variable.
analysis::Control_summary Summary_of_figures(const std::string& text)
{
    // Empty parts are kept, so "10,,30" gives three parts but two figures and is refused;
    // "10,2,30" gives n 30, mean 10 and sd 2.
    const auto parts = Names_of(text);
    std::vector<double> figures;
    for (const auto& part : parts)
        if (const auto number = series::Parse_number(part)) figures.push_back(*number);
    if (parts.size() != 3 || figures.size() != 3)
        throw Command_error("--control: three numbers are needed (MEAN,SD,N), not \"" + text + "\"");
    // The upper bound keeps N within int for the cast below; 2.5 or 1 are refused.
    if (figures[2] != std::floor(figures[2]) || figures[2] < 2 || figures[2] > 1e9)
        throw Command_error("--control: N must be a whole number of at least 2");
    analysis::Control_summary summary;
    summary.n = static_cast<int>(figures[2]);
    summary.means = {figures[0]};
    summary.sds = {figures[1]};
    // One variable, so its correlation matrix is the 1×1 identity.
    summary.correlations = analysis::Matrix::Identity(1);
    return summary;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    // Quotes each name and separates them with commas, e.g. {"a","b"} gives "a", "b" each in
    // double quotes.
    for (const auto& name : names) text += (text.empty() ? "\"" : ", \"") + name + "\"";
    return text;
}

} // namespace

std::ifstream Open_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // errno from the failed open lets Input_fault name the cause.
    if (!in) throw Command_error(Input_fault(path, errno));
    return in;
}

std::uint64_t File_size(const std::string& path)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    // An unknown size gives 0, which the progress display takes as its total.
    return error ? 0 : size;
}

std::vector<std::string> Names_of(const std::string& list)
{
    std::vector<std::string> names;
    // Blank text gives no names, but any other text gives one name per comma plus one: "a,,b"
    // gives "a", "" and "b".
    if (series::Trimmed(list).empty()) return names;
    size_t start = 0;
    for (;;) {
        const size_t end = list.find(',', start);
        // For the last name end is npos, and substr then takes the rest of the text.
        names.push_back(series::Trimmed(std::string_view(list).substr(start, end - start)));
        if (end == std::string::npos) return names;
        start = end + 1;
    }
}

Table_output::Table_output(const std::string& path, std::ostream& out)
{
    if (path.empty() || path == "-") {
        // Standard output is written to directly, with nothing to commit.
        sink = [&out](std::string_view bytes) { out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())); };
        return;
    }
    try {
        file = std::make_unique<platform::Replacing_file>(path);
    } catch (const platform::EInOutError& e) {
        throw Command_error(Output_failure(path, e).what());
    }
    // The sink captures this, so the object must stay where it was built while the sink is in use,
    // as the optionals in Write_patient_table do.
    sink = [this, path](std::string_view bytes) {
        try {
            file->Write(bytes);
        } catch (const platform::EInOutError& e) {
            throw Command_error(Output_failure(path, e).what());
        }
    };
}

void Table_output::Commit()
{
    // Standard output has no file, so there is nothing to replace.
    if (!file) return;
    try {
        file->Commit();
    } catch (const platform::EInOutError& e) {
        throw Command_error(Output_failure(file->Path(), e).what());
    }
}

void Add_patient_file_options(CLI::App& app, std::string& decimal, std::string& id_column,
                              std::string& patient_columns, const std::string& columns_type,
                              const std::string& columns_help)
{
    app.add_option("--decimal", decimal,
                   "The decimal separator of the input files: point or comma; default: a point in comma-separated "
                   "files, either in others (a cell such as 1.250 is then refused as ambiguous)")
        ->type_name("MARK")
        ->check(CLI::IsMember({"point", "comma"}));
    auto* id = app.add_option("--id-column", id_column,
                              "The patients' id column by name (e.g. --id-column VPNr); default: id if the file has "
                              "it, otherwise the data row's number")
                   ->type_name("ID");
    auto* columns = app.add_option("--patient-columns", patient_columns,
                                   "The patients file's columns by name: " + columns_help +
                                       " (e.g. --patient-columns " + columns_type + ")")
                        ->type_name(columns_type);
    // --patient-columns names the id as its first entry, so both options together are refused.
    id->excludes(columns);
}

std::optional<series::Decimal_mark> Decimal_of(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    // The validator admits only point and comma, so any text other than comma means point.
    return text == "comma" ? series::Decimal_mark::comma : series::Decimal_mark::point;
}

CLI::Validator Whole_number_from(std::uint64_t smallest, std::uint64_t largest)
{
    // An empty returned string tells CLI11 the text is accepted; the empty description adds
    // nothing to the help's type text.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const auto value = series::Parse_whole_number(text);
            if (value && *value >= smallest && *value <= largest) return {};
            return "a whole number from " + std::to_string(smallest) + " to " + std::to_string(largest) +
                   " is needed, not \"" + text + "\"";
        },
        "");
}

CLI::Validator Number_from(double smallest, double largest)
{
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            const auto value = series::Parse_number(text);
            if (value && *value >= smallest && *value <= largest) return {};
            return "a number from " + series::Shortest_text(smallest) + " to " + series::Shortest_text(largest) +
                   " is needed, not \"" + text + "\"";
        },
        "");
}

void Add_bayes_options(CLI::App& app, Bayes_texts& texts)
{
    auto* bayes = app.add_flag("--bayes", texts.bayes, "Add the Bayesian test (columns b_p ... seed)");
    app.add_option("--draws", texts.draws,
                   "Draws of the Bayesian test, 1 to " + std::to_string(analysis::Max_draws) + " (default " +
                       std::to_string(analysis::Default_draws) + ")")
        ->type_name("N")
        ->check(Whole_number_from(1, analysis::Max_draws))
        ->needs(bayes);
    app.add_option("--seed", texts.seed, "Seed of the draws (default " + std::to_string(analysis::Default_seed) + ")")
        ->type_name("N")
        ->check(Whole_number_from(0, std::numeric_limits<std::uint64_t>::max()))
        ->needs(bayes);
}

std::optional<analysis::Draw_options> Draws_of(const Bayes_texts& texts)
{
    if (!texts.bayes) return std::nullopt;
    analysis::Draw_options draws;
    // value() relies on the text being either its default or one the validator accepted; the
    // validator caps draws at Max_draws.
    draws.draws = static_cast<int>(series::Parse_whole_number(texts.draws).value());
    draws.seed = series::Parse_whole_number(texts.seed).value();
    return draws;
}

int Parse_and_run(CLI::App& app, int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                  const std::function<void()>& convert, const std::function<int()>& run)
{
    try {
        app.parse(argc, argv);
        // convert runs inside this try, so a CLI::ValidationError it throws, e.g. from
        // Patient_columns_of, is reported as a usage error with the --help hint.
        convert();
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return Exit_all_computed;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << "\nRun with --help for the options.\n";
        return Exit_failure;
    }
    try {
        // Only Command_error is caught here; any other exception from run leaves this function.
        return run();
    } catch (const Command_error& e) {
        err << e.what() << '\n';
    }
    return Exit_failure;
}

analysis::Control_summary Summary_of_norms(const std::string& path, const std::vector<std::string>& names)
{
    std::ifstream in = Open_file(path);
    try {
        return series::Summary_of(series::Read_norms(in, path), names, path);
    } catch (const series::Input_error& e) {
        // The input error's message is passed on unchanged, as it is already complete.
        throw Command_error(e.what());
    }
}

Patient_columns_named Patient_columns_of(const std::string& id_column, const std::string& patient_columns,
                                         const std::vector<std::string>& variables, const std::string& what)
{
    Patient_columns_named named{series::Trimmed(id_column), variables};
    if (!patient_columns.empty()) {
        const auto names = Names_of(patient_columns);
        // The list needs the id plus one name per variable, and none may be empty; for two
        // variables "ID,a,b" passes, while "ID,a" or "ID,,b" fail.
        bool empty = names.size() != variables.size() + 1;
        for (const auto& name : names) empty = empty || name.empty();
        if (empty) {
            const char* const counts[] = {"one", "two", "three", "four", "five"};
            const size_t count = variables.size() + 1;
            // Counts up to five are spelled out, e.g. three for two variables; larger counts are
            // written as digits.
            throw CLI::ValidationError("--patient-columns", std::string(count <= 5 ? counts[count - 1] : "") +
                                                               (count <= 5 ? "" : std::to_string(count)) +
                                                               " column names are needed (" + what + ")");
        }
        named.id = names[0];
        named.variables.assign(names.begin() + 1, names.end());
    }
    std::vector<std::string> all = named.variables;
    // The id goes last, so a clash between it and a variable is reported by the id's name.
    if (!named.id.empty()) all.push_back(named.id);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (series::Lower_case(all[i]) == series::Lower_case(all[j]))
                throw CLI::ValidationError("--patient-columns",
                                           "the patients' column \"" + all[i] + "\" is named twice");
    return named;
}

series::Raw_rows Read_control_rows(const std::string& path, const std::vector<std::string>& names,
                                   std::optional<series::Decimal_mark> decimal, std::ostream& err)
{
    std::ifstream in = Open_file(path);
    series::Raw_rows raw;
    try {
        raw = series::Read_raw_rows(in, path, names, nullptr, decimal);
    } catch (const series::Input_error& e) {
        throw Command_error(e.what());
    } catch (const series::Csv_error& e) {
        // A CSV error's message lacks the file, so the path is put in front.
        throw Command_error(path + ": " + e.what());
    }
    // e.g. "c.csv: 40 controls from the columns "a", "b"; 1 row dropped for a missing or
    // non-numeric value".
    err << path << ": " << raw.rows.size() << " controls from the columns " << Joined(names) << "; " << raw.dropped
        << (raw.dropped == 1 ? " row" : " rows") << " dropped for a missing or non-numeric value\n";
    return raw;
}

Covariate_controls Load_covariate_controls(const Control_source_options& source,
                                           const std::vector<std::string>& tasks,
                                           const std::vector<std::string>& covariates, std::ostream& err)
{
    Covariate_controls controls;
    try {
        // The layout fixes the variables' order, tasks then covariates, which names follows when
        // reading each source.
        controls = series::Covariate_layout(tasks, covariates);
    } catch (const series::Variable_named_twice& e) {
        throw Command_error(e.what());
    }
    const std::vector<std::string> names = controls.Variables();

    std::string where;
    // --control wins over --controls, which wins over --norms; norms is used whenever the other
    // two are empty.
    if (!source.control.empty()) {
        where = "--control";
        controls.summary = Summary_of_figures(source.control);
    } else if (!source.controls.empty()) {
        where = source.controls;
        controls.summary = analysis::Summary_of_rows(Read_control_rows(source.controls, names, source.decimal, err).rows);
    } else {
        where = source.norms;
        controls.summary = Summary_of_norms(source.norms, names);
    }
    try {
        analysis::Check_summary(controls.summary);
    } catch (const analysis::ECovariate_model_error& e) {
        // where prefixes the summary's error with the option or file it came from.
        throw Command_error(where + ": " + e.what());
    }
    return controls;
}

analysis::Covariate_model Fit_task(const Covariate_controls& controls, int task)
{
    try {
        return analysis::Fit_covariate_model(controls.summary, task, controls.covariate_indexes);
    } catch (const analysis::ECovariate_model_error& e) {
        // The error names the task by its name from tasks, indexed by task.
        throw Command_error("the control sample, task \"" + controls.tasks[task] + "\": " + e.what());
    }
}

int Write_patient_table(const Patient_table& table, const series::Row_cells_of& cells, std::ostream& out,
                        std::ostream& err, const Environment& env)
{
    // The patients file is opened before any output is created, so a missing file leaves the
    // destinations untouched.
    std::ifstream in = Open_file(table.patients);
    Table_output output(table.output, out);
    std::optional<Table_output> report_output;
    std::optional<series::Report_writer> report;
    if (!table.report.empty()) {
        report_output.emplace(table.report, out);
        // The report writer writes through the report file's own sink, which is committed
        // separately.
        report.emplace(report_output->sink);
    }
    series::Table_options table_options;
    table_options.csv_style = table.csv_style;
    const auto writer = series::Make_table_writer(table.format, output.sink, table_options);
    Progress progress(err, env.show_progress, File_size(table.patients));
    std::optional<Progress_ticker> ticker;
    // The ticker runs only when rows draw samples and progress is shown.
    if (table.draws && env.show_progress) {
        progress.Watch(*table.draws);
        ticker.emplace(progress);
    }
    // Rows computed on the threads asked for, written in file order.
    series::Ordered_pool pool(table.threads, static_cast<std::size_t>(std::max(table.threads, 1)) * 4);
    series::Row_runner runner;
    // The row runner hands each row's work to the pool and waits on it through finish.
    runner.submit = [&pool](std::function<series::Row_runner::Step()> work) { pool.Submit(std::move(work)); };
    runner.finish = [&pool] { pool.Finish(); };
    series::Table_run run;
    try {
        run = series::Write_patient_rows(in, {table.patients, table.names, table.id, table.decimal}, table.columns,
                                         cells, *writer, err,
                                         [&progress](long rows, std::uint64_t bytes) { progress.Update(rows, bytes); },
                                         report ? &*report : nullptr, runner);
        progress.Finish(run.rows, run.bytes_read);
    } catch (const series::Input_error& e) {
        throw Command_error(e.what());
    } catch (const series::Csv_error& e) {
        throw Command_error(table.patients + ": " + e.what());
    }
    // Reached only when no error ended the run; the report file is replaced first, then the table.
    if (report_output) report_output->Commit();
    output.Commit();
    out.flush();
    // Failed rows were noted on err, yet the other rows were still written.
    return run.failed > 0 ? Exit_rows_failed : Exit_all_computed;
}

} // namespace cli

/*
 * Answers the profile subcommand: it turns the options into a Profile_command_options and then
 * takes one of two paths. With --index it computes a single row from the given index, k and n.
 * Otherwise it loads the controls (raw scores or norms), builds one Profile_table from their
 * summary, and Write_patient_table calls back into that table for each patient's cells. A refusal
 * of the control sample becomes a Command_error naming the file, while a refusal for one patient
 * becomes a failed row. The JSON header records k, n, the level and population, and, with a cut,
 * the settings of the base rates.
 */
#include "profile_command.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "battery_fault_text.h"
#include "command_ending.h"
#include "command_parts.h"
#include "numbers.h"
#include "ordered_pool.h"
#include "thread_option.h"
#include "output_file.h"
#include "path_check.h"
#include "profile_rows.h"
#include "progress.h"

namespace cli {

namespace {

// Set as the --help footer by app.footer below.
const char* const Examples = R"(Examples:
  talvern-cli profile --controls controls.csv --columns memory,naming,fluency patients.csv
  talvern-cli profile --norms norms.json --columns memory,naming --population --cut 5 patients.csv
  talvern-cli profile --index 12.4 --k 4 --n 30

patients.csv has a header row with the tests' columns (named by --columns,
or by --patient-columns ID,TEST...) and an optional id. lambda is the
Mahalanobis index of the patient's scores, p_F Hotelling's test of the
profile, p_D and p_MD the proportion of the population with a more unusual
profile (median-unbiased, and modified by a prior) with their intervals.
With --population the norms are the population itself: every proportion is
that of the chi-square distribution and Hotelling's figures stay empty.
--cut PERCENT adds the count of the patient's scores below that percentage
(abnormal) and the proportion of healthy people with as many or more
(base_rate, see talvern-cli base-rates).

Exit status: 0 every row computed, 2 some rows failed (their reason in the
column error), 1 a usage error, a file error or a refused control sample
(nothing written).)";

// After parsing, either index, k and n are set and patients, source and tests stay empty, or the
// reverse; k and n are read only on the --index path.
struct Profile_command_options {
    std::string patients;
    Control_source_options source;
    std::vector<std::string> tests;
    Patient_columns_named patient_columns;
    std::optional<double> index;
    int k = 0, n = 0;
    series::Profile_table_options table;
    series::Table_format format = series::Table_format::csv;
    std::string output;
};

// Builds an ordered JSON object and returns it without its outer braces, so the table writer can
// splice these members into its own header object. base_rates is dereferenced only when a cut is
// set. --cut excludes --index, so the nullopt passed by Run_index is never read.
std::string Json_members(const Profile_command_options& o, int k, int n,
                         const std::optional<analysis::Base_rate_result>& base_rates)
{
    nlohmann::ordered_json members = {{"k", k}, {"n", n}};
    if (!o.index) members["tests"] = o.tests;
    members["level"] = o.table.level;
    members["population"] = o.table.population;
    if (o.table.cut) {
        members["cut"] = *o.table.cut;
        members["exact"] = base_rates->exact;
        members["simulations"] = base_rates->simulations;
        // With exact base rates there are no random draws, so the seed is written as null rather
        // than as a value that played no part.
        if (base_rates->exact)
            members["seed"] = nullptr;
        else
            members["seed"] = o.table.base_rates.seed;
    }
    // For example {"k":3,"n":30,...} becomes "k":3,"n":30,... after dropping the first and last
    // character.
    const std::string text = members.dump();
    return text.substr(1, text.size() - 2);
}

int Run_index(const Profile_command_options& o, std::ostream& out)
{
    // A refusal here throws before the output file is opened, so a refused index leaves no table
    // behind.
    auto row = series::Profile_index_row(*o.index, o.k, o.n, o.table);
    if (const auto* refusal = std::get_if<analysis::Profile_refusal>(&row))
        throw Command_error("--index: " + Profile_refusal_text(*refusal, {}));
    Output_file output(o.output, out);
    const auto writer = series::Make_table_writer(o.format, output.sink);
    writer->Begin_columns(series::Profile_columns(), Json_members(o, o.k, o.n, std::nullopt));
    writer->Row(std::get<std::vector<series::Cell>>(row));
    writer->End();
    // The output is committed only after the stream reports that every write succeeded.
    Check_written(out);
    output.Commit();
    return Exit_all_computed;
}

// where is the file the summary came from, so messages name --controls or --norms, whichever was
// given.
std::unique_ptr<series::Profile_table> Table_of(const Profile_command_options& o, const analysis::Control_summary& s,
                                                std::ostream& err, const Environment& env)
{
    const std::string where = o.source.controls.empty() ? o.source.norms : o.source.controls;
    series::Profile_table_options options = o.table;
    // The progress meter is shown only when the environment asks for it and a cut makes base rates
    // to simulate.
    Progress progress(err, env.show_progress && o.table.cut, static_cast<std::uint64_t>(options.base_rates.simulations),
                      "simulations");
    // The callback refers to the local progress object, which ends when Table_of returns.
    options.base_rates.progress = [&](long done) { progress.Update(done, static_cast<std::uint64_t>(done)); };
    try {
        auto table = std::make_unique<series::Profile_table>(s, options);
        // Only simulated base rates have draws to finish counting; exact ones skip the meter's
        // final update.
        if (table->Base_rates() && !table->Base_rates()->exact)
            progress.Finish(table->Base_rates()->simulations, static_cast<std::uint64_t>(table->Base_rates()->simulations));
        return table;
    } catch (const series::EProfile_controls_refused& e) {
        // A refused control sample ends the command here, before any patient row is read or
        // written.
        throw Command_error(where + ": " + Profile_refusal_text(e.refusal, o.tests));
    } catch (const analysis::EBase_rate_error& e) {
        throw Command_error(where + ": the base rates: " + Base_rate_fault_text(e, {}, o.tests));
    }
}

int Run(const Profile_command_options& o, std::ostream& out, std::ostream& err, const Environment& env)
{
    // --index needs no controls or patients, so it returns before anything is loaded.
    if (o.index) return Run_index(o, out);
    const Covariate_controls controls = Load_covariate_controls(o.source, o.tests, {}, err);
    // The table is built before the patients are read, so a refused control sample writes nothing.
    const auto table = Table_of(o, controls.summary, err, env);

    Patient_table patients;
    patients.patients = o.patients;
    patients.names = o.patient_columns.variables;
    patients.id = o.patient_columns.id;
    patients.decimal = o.source.decimal;
    patients.columns = {series::Profile_columns(),
                        Json_members(o, static_cast<int>(o.tests.size()), controls.summary.n, table->Base_rates())};
    patients.format = o.format;
    patients.output = o.output;
    series::Row_cells_of cells;
    // Called once for each patient whose values were read. A refusal becomes a failed row with its
    // reason in the error column, so one patient's problem does not stop the others.
    cells.computed = [&](const std::string& id, const analysis::Vector& values) {
        auto computed = table->Row(id, values);
        series::Computed_row row;
        if (const auto* refusal = std::get_if<analysis::Profile_refusal>(&computed))
            row.cells = series::Profile_failed_row(id, Profile_refusal_text(*refusal, o.tests));
        else
            row.cells = std::get<std::vector<series::Cell>>(std::move(computed));
        return row;
    };
    // Used for patients whose row could not be read; the reader's message fills the error column.
    cells.failed = [](const std::string& id, const std::string& error) { return series::Profile_failed_row(id, error); };
    return Write_patient_table(patients, cells, out, err, env);
}

} // namespace

int Run_profile_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                        const Environment& env)
{
    CLI::App app("How unusual each patient's whole profile of scores is against controls: the Mahalanobis index,\n"
                 "Hotelling's test and the proportion of the population with a more unusual profile.",
                 "talvern-cli profile");
    app.footer(Examples);
    Profile_command_options o;
    // Level, index and decimal are read as text and converted after parsing. cut's default of 5 is
    // used only when --cut is given (see the cut check after parsing).
    std::string columns, decimal, id_column, patient_columns, format = "csv", level = "0.95", index;
    std::uint64_t k = 0, n = 0, threads = 0;
    double cut = 5;
    app.add_option("patients", o.patients, "CSV file of the patients (columns id and the tests)")->type_name("FILE");
    auto* controls = app.add_option("--controls", o.source.controls,
                                    "CSV file of the controls' raw scores, one control per row, columns by name")
                         ->type_name("FILE");
    auto* norms = app.add_option("--norms", o.source.norms, "JSON file of the controls' summary figures (as deficit "
                                                            "--norms reads it)")
                      ->type_name("FILE");
    // Read as text and range-checked as a nonnegative number; series::Parse_number converts it
    // once parsing succeeds.
    auto* index_option = app.add_option("--index", index, "A Mahalanobis index alone, with --k and --n (no patients)")
                             ->type_name("LAMBDA")
                             ->check(Number_from(0, std::numeric_limits<double>::max()));
    auto* k_option = app.add_option("--k", k, "The tests of --index")->type_name("K")->check(Whole_number_from(1, 1000));
    auto* n_option =
        app.add_option("--n", n, "The controls of --index")->type_name("N")->check(Whole_number_from(2, 1'000'000'000));
    // --controls, --norms and --index exclude each other in pairs, so at most one source of
    // figures is given.
    controls->excludes(norms)->excludes(index_option);
    norms->excludes(index_option);
    // --k and --n are refused without --index. An --index missing either of them is caught after
    // parsing, because CLI11's needs only works one way.
    k_option->needs(index_option);
    n_option->needs(index_option);
    auto* columns_option = app.add_option("--columns", columns, "The tests by name, e.g. --columns memory,naming "
                                                                "(with --controls or --norms)")
                               ->type_name("NAME,NAME...");
    columns_option->excludes(index_option);
    auto* population = app.add_flag("--population", o.table.population,
                                    "The norms (or --index) describe the population itself, not a sample of it");
    // Raw control scores are always a sample, so --population can only describe norms or an index.
    population->excludes(controls);
    Add_patient_file_options(app, decimal, id_column, patient_columns, "ID,TEST...",
                             "the id and the tests, in the order of --columns");
    app.add_option("--level", level, "Level of the intervals, 0.5 to 0.999 (default 0.95)")
        ->type_name("LEVEL")
        ->check(Number_from(0.5, 0.999));
    auto* cut_option = app.add_option("--cut", cut, "Count the scores below this percentage of the population, with "
                                                    "the base rate of that count (e.g. --cut 5)")
                           ->type_name("PERCENT")
                           ->check(Number_from(0, 100));
    cut_option->excludes(index_option);
    auto* simulations = app.add_option("--simulations", o.table.base_rates.simulations,
                                       "Monte Carlo draws of the base rates, 1 to " +
                                           std::to_string(analysis::Max_base_rate_simulations) + " (default " +
                                           std::to_string(analysis::Default_base_rate_simulations) + ")")
                            ->type_name("N")
                            ->check(Whole_number_from(1, analysis::Max_base_rate_simulations));
    auto* seed = app.add_option("--seed", o.table.base_rates.seed,
                                "Seed of the base rates' draws (default " + std::to_string(analysis::Default_seed) + ")")
                     ->type_name("N")
                     ->check(Whole_number_from(0, std::numeric_limits<std::uint64_t>::max()));
    auto* threads_option = app.add_option("--threads", threads, "Threads of the base rates' draws (default: one per "
                                                                "core); the figures do not depend on it")
                               ->type_name("N")
                               ->check(Whole_number_from(1, Max_threads_option));
    // Simulations, seed and threads matter only to the base rates, which exist only with --cut.
    simulations->needs(cut_option);
    seed->needs(cut_option);
    threads_option->needs(cut_option);
    app.add_option("--format", format, "Table format: csv (default) or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "json"}));
    app.add_option("-o,--output", o.output, "Table file (default: standard output)")->type_name("FILE");
    return Parse_and_run(
        app, "profile", out, err,
        [&] {
            app.parse(argc, argv);
            if (index_option->count() > 0) {
                // Both counts are needed to turn the index alone into figures.
                if (k_option->count() == 0 || n_option->count() == 0)
                    throw CLI::ValidationError("--index", "needs --k and --n");
                // The patients positional is optional to CLI11, so its presence or absence is
                // checked on each path.
                if (!o.patients.empty())
                    throw CLI::ValidationError("patients", "--index takes no patients file");
                o.index = series::Parse_number(index);
                o.k = static_cast<int>(k);
                o.n = static_cast<int>(n);
            } else {
                if (o.source.controls.empty() && o.source.norms.empty())
                    throw CLI::RequiredError("--controls, --norms or --index");
                if (o.patients.empty()) throw CLI::RequiredError("patients");
                o.tests = Names_of(columns);
                if (o.tests.empty()) throw CLI::RequiredError("--columns");
                o.patient_columns = Patient_columns_of(id_column, patient_columns, o.tests, "ID,TEST...");
            }
            o.source.decimal = Decimal_of(decimal);
            // The check already proved that level is a number from 0.5 to 0.999, so the
            // dereference has a value.
            o.table.level = *series::Parse_number(level);
            // Only an explicit --cut sets the option; without it no abnormal counts or base rates
            // are computed.
            if (cut_option->count() > 0) o.table.cut = cut;
            // 0 means no --threads was given and is passed on as 0. A given count goes through
            // Ordered_pool::Threads_used.
            o.table.base_rates.threads = threads == 0 ? 0 : series::Ordered_pool::Threads_used(threads);
            o.format = format == "json" ? series::Table_format::json : series::Table_format::csv;
            // Absent files are passed as empty names. An empty output name stands for standard
            // output and is passed as "-".
            Check_inputs_and_outputs({{o.patients, "the patients file"},
                                      {o.source.controls, "the controls file"},
                                      {o.source.norms, "the norms file"}},
                                     {{o.output.empty() ? "-" : o.output, "-o", "the table"}});
        },
        [&] { return Run(o, out, err, env); });
}

} // namespace cli

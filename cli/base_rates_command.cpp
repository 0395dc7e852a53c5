/*
 * Runs the base-rates subcommand: it reads the options into a Base_rates_options, loads the tests'
 * correlation matrix and asks analysis::Base_rates how often a healthy person has j or more
 * abnormal results under the chosen rule. Parse_and_run calls the first lambda to parse and check
 * the options, then Run to compute and write. Run reports progress while draws are made, turns a
 * refused matrix into a Command_error, and writes the table as CSV or JSON to standard output or
 * the -o file. When --observed is given, it adds one sentence on the patient's count on whichever
 * stream does not hold the table.
 */
#include "base_rates_command.h"

#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "base_rate_rows.h"
#include "battery_fault_text.h"
#include "command_ending.h"
#include "command_parts.h"
#include "correlations_input.h"
#include "numbers.h"
#include "ordered_pool.h"
#include "thread_option.h"
#include "output_file.h"
#include "path_check.h"
#include "progress.h"

namespace cli {

namespace {

// Shown as the help footer. Its account of p, se and the place of the --observed sentence
// describes what Run and Observed_sentence do, so it must change with them.
const char* const Examples = R"(Examples:
  talvern-cli base-rates --correlations battery.csv
  talvern-cli base-rates --correlations battery.csv --cut 10 --observed 3
  talvern-cli base-rates --correlations norms.json --abnormal deviation --tail low --cut-z -1.5
  talvern-cli base-rates --correlations korrelationen.csv --decimal comma --csv-style excel-de -o raten.csv

battery.csv is the tests' correlation matrix: a header of the tests' names,
one row per test in the same order, optionally with the names again in a
first column (as R's write.csv writes it). A norms JSON file (as deficit
--norms reads it) gives its correlations. The table has one row per count j:
p is the proportion of healthy people with j or more abnormal scores (low),
scores abnormally far from their own mean (deviation) or abnormally far
apart pairs of scores (pairwise), se its Monte Carlo standard error (0 when
exact: one test, or independent tests under the low rule).
--observed J adds one sentence on the patient's count: on standard output
after the table when the table goes to a file (-o), else on standard error.

Exit status: 0 computed, 1 a usage error, a file error or a refused matrix
(nothing written).)";

// Each option in typed form. Run_base_rates_command fills it only after CLI11 has checked the
// texts, so the optional dereferences made there assume checked input.
struct Base_rates_options {
    std::string correlations;
    std::optional<series::Decimal_mark> decimal;
    analysis::Base_rate_rule rule = analysis::Base_rate_rule::low;
    analysis::Cut_kind cut_kind = analysis::Cut_kind::percent;
    // Read as a percentage while cut_kind is percent. --cut-z switches cut_kind to z and puts the
    // z in this same field.
    double cut = 5;
    analysis::Deviation_tail tail = analysis::Deviation_tail::two;
    // Carries simulations, seed and threads from the command line. Run copies it to attach a
    // progress callback.
    analysis::Base_rate_options run;
    // Empty unless --observed was given, so an explicit count of 0 can still be told apart from no
    // count.
    std::optional<long> observed;
    series::Table_format format = series::Table_format::csv;
    series::Csv_style csv_style = series::Csv_style::rfc4180;
    // Empty or "-" means standard output; Run makes the same test to place the --observed
    // sentence.
    std::string output;
};

// Builds the JSON table with ordered_json so the keys appear in insertion order. k is the number
// of test names, and each row is an object keyed by the same columns the CSV table uses.
std::string Json_text(const Base_rates_options& o, const std::vector<std::string>& names,
                      const analysis::Base_rate_result& result)
{
    nlohmann::ordered_json json = {{"k", names.size()},
                                   {"tests", names},
                                   {"rule", series::Base_rate_rule_name(o.rule)}};
    // "tail" is present only under the deviation rule, because the other rules ignore it.
    if (o.rule == analysis::Base_rate_rule::deviation) json["tail"] = series::Deviation_tail_name(o.tail);
    // The percentage when the cut was given as one; the z the rule applies either way.
    if (o.cut_kind == analysis::Cut_kind::percent)
        json["cut"] = o.cut;
    else
        json["cut"] = nullptr;
    json["cut_z"] = result.cut_z;
    json["exact"] = result.exact;
    json["simulations"] = result.simulations;
    // An exact result made no draws, so it has no seed to report.
    if (result.exact)
        json["seed"] = nullptr;
    else
        json["seed"] = o.run.seed;
    json["rows"] = nlohmann::ordered_json::array();
    const auto& columns = series::Base_rate_columns();
    for (const auto& cells : series::Base_rate_cells(result)) {
        nlohmann::ordered_json row;
        // Pairs the i-th column name with the i-th cell. This relies on Base_rate_cells giving
        // cells in the order of Base_rate_columns.
        for (size_t i = 0; i < columns.size(); ++i) row[columns[i]] = series::Json_value(cells[i]);
        json["rows"].push_back(row);
    }
    // The output is indented by 2 and ends with a newline, like the CSV text.
    return json.dump(2) + "\n";
}

// Collects the CSV writer's bytes into one string, so Run can hand the whole table to the output
// file in one call.
std::string Csv_text(const Base_rates_options& o, const analysis::Base_rate_result& result)
{
    std::string text;
    const auto writer = series::Make_table_writer(
        series::Table_format::csv, [&](std::string_view bytes) { text += bytes; }, {o.csv_style, ""});
    writer->Begin_columns(series::Base_rate_columns(), "");
    for (const auto& cells : series::Base_rate_cells(result)) writer->Row(cells);
    writer->End();
    return text;
}

// A percentage to three significant digits, without an exponent.
std::string Percent_text(double p)
{
    // p is a proportion, so 0.0423 becomes 4.23, and "%.3g" then gives "4.23". 0.123456 gives
    // 12.3456, which prints as "12.3".
    const double percent = 100 * p;
    // "%.3g" falls back to an exponent for very small values. Positive percentages under 0.001 are
    // therefore written in words, while exactly 0 still prints "0".
    if (percent > 0 && percent < 0.001) return "less than 0.001";
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", percent);
    return text;
}

std::string Observed_sentence(const Base_rates_options& o, int k, const analysis::Base_rate_result& result)
{
    // --observed allows up to 1'000'000. The value is clamped to the int range before it is used
    // as the row count j.
    const int j = static_cast<int>(std::min<long>(*o.observed, std::numeric_limits<int>::max()));
    // The total comes from Counted_statistics for the rule and the k tests. For example, j = 3
    // with a total of 10 gives "3 or more of 10".
    const std::string count = std::to_string(j) + " or more of " +
                              std::to_string(series::Counted_statistics(o.rule, k));
    std::string what;
    switch (o.rule) {
    case analysis::Base_rate_rule::low:
        what = " scores below the cut";
        break;
    case analysis::Base_rate_rule::deviation:
        what = o.tail == analysis::Deviation_tail::low ? " scores abnormally far below the person's own mean"
                                                       : " scores abnormally far from the person's own mean";
        break;
    case analysis::Base_rate_rule::pairwise:
        what = " pairs of scores abnormally far apart";
        break;
    }
    // Takes p from the result's row for j or more, so the sentence agrees with the table.
    const auto row = analysis::At_least(result, j);
    // Under the low rule this gives, for example, "3 or more of 10 scores below the cut: expected
    // in 4.23 % of the healthy population".
    return count + what + ": expected in " + Percent_text(row.p) + " % of the healthy population\n";
}

// Computes first and writes afterwards, so a refused matrix ends the command before any output
// file is touched.
int Run(const Base_rates_options& o, std::ostream& out, std::ostream& err, const Environment& env)
{
    // Load_correlations accepts either a CSV matrix or a norms JSON file. It keeps the names so
    // that fault messages can name the tests.
    const series::Named_correlations matrix = Load_correlations(o.correlations, o.decimal, err);
    analysis::Base_rate_question question;
    question.correlations = matrix.rows;
    question.rule = o.rule;
    question.cut_kind = o.cut_kind;
    question.cut = o.cut;
    question.tail = o.tail;
    analysis::Base_rate_result result;
    {
        // The block confines the Progress object to the computation. Its total is the requested
        // number of simulations.
        Progress progress(err, env.show_progress, static_cast<std::uint64_t>(o.run.simulations), "simulations");
        analysis::Base_rate_options run = o.run;
        // Base_rates calls this with the number of draws done so far. It is attached to a copy
        // because o is const.
        run.progress = [&](long done) { progress.Update(done, static_cast<std::uint64_t>(done)); };
        try {
            result = analysis::Base_rates(question, run);
        } catch (const analysis::EBase_rate_error& e) {
            // Prefixed with the file's name. The text numbers tests from 1 and adds their names
            // from the matrix.
            throw Command_error(o.correlations + ": " + Base_rate_fault_text(e, matrix.rows, matrix.names));
        }
        // Finish is skipped for exact results, which made no draws.
        if (!result.exact) progress.Finish(result.simulations, static_cast<std::uint64_t>(result.simulations));
    }
    Output_file output(o.output, out);
    output.sink(o.format == series::Table_format::json ? Json_text(o, matrix.names, result) : Csv_text(o, result));
    // The stream is checked before Commit, so a failed write is not committed.
    Check_written(out);
    output.Commit();
    if (o.observed) {
        // When the table is on standard output, the sentence goes to standard error so that
        // standard output holds only the table.
        const bool table_on_out = o.output.empty() || o.output == "-";
        (table_on_out ? err : out) << Observed_sentence(o, static_cast<int>(matrix.names.size()), result);
    }
    return Exit_all_computed;
}

} // namespace

int Run_base_rates_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                           const Environment& env)
{
    CLI::App app("How many of a battery's scores a healthy person has abnormally low (or abnormally far apart):\n"
                 "the proportion of the population with j or more, from the tests' correlation matrix.",
                 "talvern-cli base-rates");
    app.footer(Examples);
    Base_rates_options o;
    // Option texts that CLI11 validates. They are converted into o only after parsing, inside the
    // first lambda.
    std::string rule = "low", tail = "two", decimal, format = "csv", csv_style;
    // An unsigned whole number, checked to lie from 0 to 1'000'000. It is copied into o.observed
    // only if the option was counted.
    std::uint64_t observed = 0;
    app.add_option("--correlations", o.correlations,
                   "CSV file of the tests' correlation matrix, or a norms JSON file (see below)")
        ->type_name("FILE")
        ->required();
    app.add_option("--decimal", decimal, "The decimal separator of the CSV file: point or comma; default: a point "
                                         "in comma-separated files, either in others")
        ->type_name("MARK")
        ->check(CLI::IsMember({"point", "comma"}));
    app.add_option("--abnormal", rule,
                   "What is abnormal: low (a score below the cut; default), deviation (a score far from the "
                   "person's own mean) or pairwise (two scores far apart)")
        ->type_name("RULE")
        ->check(CLI::IsMember({"low", "deviation", "pairwise"}));
    auto* cut = app.add_option("--cut", o.cut, "The cut as a percentage of the population, e.g. 5 (default) or 10")
                    ->type_name("PERCENT")
                    ->check(Number_from(0, 100));
    std::string cut_z;
    auto* cut_z_option = app.add_option("--cut-z", cut_z, "The cut as a z score, e.g. --cut-z -1.5 (deviation and "
                                                          "pairwise take its size)")
                             ->type_name("Z")
                             ->check(Number_from(-40, 40));
    // A percentage cut and a z cut are mutually exclusive; CLI11 rejects the pair at parse time.
    cut->excludes(cut_z_option);
    auto* tail_option = app.add_option("--tail", tail, "deviation: two (default: far either way) or low (far below)")
                            ->type_name("TAIL")
                            ->check(CLI::IsMember({"two", "low"}));
    app.add_option("--simulations", o.run.simulations,
                   "Monte Carlo draws, 1 to " + std::to_string(analysis::Max_base_rate_simulations) + " (default " +
                       std::to_string(analysis::Default_base_rate_simulations) + ")")
        ->type_name("N")
        ->check(Whole_number_from(1, analysis::Max_base_rate_simulations));
    app.add_option("--seed", o.run.seed,
                   "Seed of the draws (default " + std::to_string(analysis::Default_seed) +
                       "); the same seed gives the same figures whatever --threads")
        ->type_name("N")
        ->check(Whole_number_from(0, std::numeric_limits<std::uint64_t>::max()));
    // 0 means --threads was not given. It is passed on as 0, which leaves the thread count to the
    // analysis.
    std::uint64_t threads = 0;
    app.add_option("--threads", threads,
                   "Threads of the draws, 1 to " + std::to_string(Max_threads_option) +
                       " (default and at most: one per core)")
        ->type_name("N")
        ->check(Whole_number_from(1, Max_threads_option));
    auto* observed_option =
        app.add_option("--observed", observed,
                       "The patient's count J: adds \"J or more of k scores below the cut: expected in P % of the "
                       "healthy population\" on standard error when the table goes to standard output, else on standard output")
            ->type_name("J")
            ->check(Whole_number_from(0, 1'000'000));
    app.add_option("--format", format, "Table format: csv (default) or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "json"}));
    auto* style = app.add_option("--csv-style", csv_style,
                                 "CSV table: rfc4180 (commas, decimal points; default) or excel-de (semicolons, "
                                 "decimal commas, as German Excel opens it)")
                      ->type_name("STYLE")
                      ->check(CLI::IsMember({"rfc4180", "excel-de"}));
    app.add_option("-o,--output", o.output, "Table file (default: standard output)")->type_name("FILE");
    return Parse_and_run(
        app, "base-rates", out, err,
        [&] {
            app.parse(argc, argv);
            // The dereferences rely on IsMember having admitted only names these lookups know.
            o.rule = *series::Base_rate_rule_of(rule);
            o.tail = *series::Deviation_tail_of(tail);
            // count() tells an explicit --tail apart from its default "two". Only an explicit one
            // is refused outside the deviation rule.
            if (tail_option->count() > 0 && o.rule != analysis::Base_rate_rule::deviation)
                throw CLI::ValidationError("--tail", "applies to --abnormal deviation only");
            if (cut_z_option->count() > 0) {
                o.cut_kind = analysis::Cut_kind::z;
                // Number_from(-40, 40) has already accepted this text, so Parse_number succeeds
                // here.
                o.cut = *series::Parse_number(cut_z);
            }
            o.decimal = Decimal_of(decimal);
            o.format = format == "json" ? series::Table_format::json : series::Table_format::csv;
            // Any explicit --csv-style, even "rfc4180", is refused together with --format json.
            if (style->count() > 0 && o.format != series::Table_format::csv)
                throw CLI::ValidationError("--csv-style", "applies to the CSV table only, not to --format json");
            o.csv_style = csv_style == "excel-de" ? series::Csv_style::excel_de : series::Csv_style::rfc4180;
            // An explicit count goes through Ordered_pool::Threads_used, which the help describes
            // as capping it at one per core.
            o.run.threads = threads == 0 ? 0 : series::Ordered_pool::Threads_used(threads);
            if (observed_option->count() > 0) o.observed = static_cast<long>(observed);
            // An empty -o is checked as "-", meaning standard output, before any computation.
            Check_inputs_and_outputs({{o.correlations, "the correlations file"}},
                                     {{o.output.empty() ? "-" : o.output, "-o", "the table"}});
        },
        [&] { return Run(o, out, err, env); });
}

} // namespace cli

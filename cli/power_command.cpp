/*
 * Implements the "power" subcommand. CLI11 options are converted to typed values in Power_options
 * as they are parsed. Cross-option checks follow the parse, and Question_of checks counts and
 * combinations while filling the analysis question. Run computes the table, showing simulation
 * progress when there are simulations, writes it as CSV or JSON through Output_file, and then puts
 * any sample-size search outcome on standard error. Parse errors, Usage_error and the analysis'
 * argument errors print the usage text and end with Exit_failure; an Output_error prints its own
 * message.
 */
#include "power_command.h"

#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "bayesian_tests.h"
#include "csv_reader.h"
#include "numbers.h"
#include "ordered_pool.h"
#include "thread_option.h"
#include "output_file.h"
#include "path_check.h"
#include "power_exact.h"
#include "power_rows.h"
#include "power_table_text.h"
#include "progress.h"
#include "test_descriptors.h"

namespace cli {

namespace {

using analysis::Alternative;
using analysis::Power_test;

// Shown as the footer of --help.
const char* const Examples = R"(Examples:
  talvern-cli power --test td --case 70 --mean 100 --sd 15 --n 10,20,30
  talvern-cli power --test td --case -2 --alternative two-sided --power .8
  talvern-cli power --test udt --case 70,100 --mean 100,100 --sd 15,15 --r .5 --power .8
  talvern-cli power --test rsdt --case -2,0 --r .5 --n 8:40:8 --format json
  talvern-cli power --test btd --case 70 --mean 100 --sd 15 --n 20 --simulations 2000 --seed 42
  talvern-cli power --test btd-cov --case -2 --covariate-r .6 --case-covariate -1.5 --n 10:30:10

The power is the probability that the test finds the patient's expected
effect at the level alpha when the controls and the patient come from the
population given by --mean, --sd and --r (defaults: mean 0, SD 1, so --case
is then in standard deviations). td and udt are exact and also search for
the smallest n (--power); rsdt, btd, bsdt and btd-cov are simulated, with a
Monte Carlo standard error (se); the same seed gives the same figures.

btd-cov tests the patient's score against the score predicted from one
covariate, given by its population mean and SD (--covariate), its
correlation with the task (--covariate-r) and the patient's value
(--case-covariate). Its effect is the distance of --case from that
prediction in SDs of the scores about it, sd sqrt(1 - r^2).

Exit status: 0 the table was written (a search that cannot reach the power
says so on standard error), 1 a usage error or a file error.)";

// The largest number of rows one run computes.
constexpr size_t Max_rows = 10'000;

// The tests the power calculations know, by name.
Power_test Power_test_named(const std::string& name)
{
    const analysis::Test_descriptor* test = analysis::Test_named(name);
    // --test's IsMember check admits only names whose descriptor has power, so failing here is a
    // logic error, not a usage error.
    if (!test || !test->power) throw std::logic_error("a name the option's check let through: " + name);
    return *test->power;
}

// "td (deficit, exact), ...": the tests the power calculations know.
std::string Power_test_list()
{
    // Only descriptors with a power entry are listed, each marked exact or simulated.
    std::string text;
    for (const auto& test : analysis::Test_descriptors()) {
        if (!test.power) continue;
        text += std::string(text.empty() ? "" : ", ") + test.name + " (" + test.caption + ", " +
                (test.power_method == analysis::Power_method::exact ? "exact" : "simulated") + ")";
    }
    return text;
}

// The options as typed values; every text is converted as it is parsed.
struct Power_options {
    std::string test = "td";
    std::vector<double> cases;
    std::vector<double> means;
    std::vector<double> sds;
    // Whether --r was given at all matters: Question_of requires it for two-task tests and rejects
    // it otherwise.
    std::optional<double> r;
    // btd-cov: the covariate's mean and SD, its correlation with the task,
    // the patient's value.
    std::vector<double> covariate;
    std::optional<double> covariate_r;
    std::optional<double> case_covariate;
    std::string alternative;
    double alpha = 0.05;
    std::vector<int> ns;
    std::optional<double> target;
    double step_gain = analysis::Default_step_gain;
    long simulations = analysis::Default_simulations;
    int draws = analysis::Default_power_draws;
    std::uint64_t seed = analysis::Default_seed;
    // Stays 0 unless --threads is given, and is passed on to the simulation as it is.
    int threads = 0;
    std::string format = "csv";
    // Empty means standard output.
    std::string output;
};

double Number_of(const std::string& text, const std::string& option)
{
    // The text is trimmed first, so " 12 " and "1e3" are accepted, while "inf" and "nan" are
    // rejected.
    if (const auto value = series::Parse_number(series::Trimmed(text))) return *value;
    throw CLI::ValidationError(option, "a number is needed, not \"" + text + "\"");
}

// A correlation, strictly between -1 and 1.
double Correlation_of(const std::string& text, const std::string& option)
{
    const double value = Number_of(text, option);
    // Both ends are excluded, so 1 and -1 fail.
    if (value > -1 && value < 1) return value;
    throw CLI::ValidationError(option, "a correlation between -1 and 1 (both excluded) is needed, not \"" + text + "\"");
}

// A number strictly between 0 and 1.
double Share_of(const std::string& text, const std::string& option)
{
    const double value = Number_of(text, option);
    if (value > 0 && value < 1) return value;
    throw CLI::ValidationError(option, "a number between 0 and 1 (both excluded) is needed, not \"" + text + "\"");
}

std::uint64_t Whole_of(const std::string& text, const std::string& option, std::uint64_t smallest,
                       std::uint64_t largest)
{
    const auto value = series::Parse_whole_number(series::Trimmed(text));
    // Both bounds are inclusive.
    if (value && *value >= smallest && *value <= largest) return *value;
    throw CLI::ValidationError(option, "a whole number from " + std::to_string(smallest) + " to " +
                                           std::to_string(largest) + " is needed, not \"" + text + "\"");
}

// The sizes of --n: each item is a size or a range FIRST:LAST or
// FIRST:LAST:STEP; the analysis checks each size against its test.
std::vector<int> Sizes_of(const std::vector<std::string>& items)
{
    const std::string option = "--n";
    std::vector<int> sizes;
    // The cap counts sizes across all items together. "--n 1:20000" fails at the 10001st size.
    auto add = [&](std::uint64_t n) {
        if (sizes.size() == Max_rows)
            throw CLI::ValidationError(option, "at most " + std::to_string(Max_rows) + " sizes per run");
        sizes.push_back(static_cast<int>(n));
    };
    for (const std::string& item : items) {
        std::vector<std::string> parts;
        // The item is split at every ':'. "10:" gives an empty last part, which Whole_of rejects.
        for (size_t start = 0;;) {
            const size_t end = item.find(':', start);
            // At the last part end is npos, and substr then takes the rest of the item.
            parts.push_back(item.substr(start, end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        if (parts.size() > 3)
            throw CLI::ValidationError(option, "a size or a range FIRST:LAST[:STEP] is needed, not \"" + item + "\"");
        // Every part must lie from 1 to Max_n. A single size becomes the range first:first with
        // step 1.
        const std::uint64_t first = Whole_of(parts[0], option, 1, analysis::Max_n);
        const std::uint64_t last = parts.size() > 1 ? Whole_of(parts[1], option, 1, analysis::Max_n) : first;
        const std::uint64_t step = parts.size() > 2 ? Whole_of(parts[2], option, 1, analysis::Max_n) : 1;
        if (last < first)
            throw CLI::ValidationError(option, "the range \"" + item + "\" ends before it starts");
        // A range need not land on its end: "10:40:7" gives 10, 17, 24, 31 and 38.
        for (std::uint64_t n = first; n <= last; n += step) add(n);
    }
    return sizes;
}

std::string Usage_error_text(const std::string& message)
{
    return "talvern-cli power: " + message + "\nRun talvern-cli power --help for the options.\n";
}

// A failure of the options that ends the run with status 1.
class Usage_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};


// The figures given for each task: one for a test of one task, two for two.
void Check_count(const std::vector<double>& figures, size_t tasks, const std::string& option, bool required)
{
    // An optional figure that was not given is accepted, and the question keeps its default.
    if (figures.empty() && !required) return;
    if (figures.size() != tasks)
        throw Usage_error(option + ": " + (tasks == 1 ? std::string("one figure is") : "two figures (X,Y) are") +
                          " needed for this test, not " + std::to_string(figures.size()));
}

analysis::Power_question Question_of(const Power_options& o)
{
    analysis::Power_question q;
    q.test = Power_test_named(o.test);
    const bool two_tasks = analysis::Is_two_task(q.test);
    const size_t tasks = two_tasks ? 2 : 1;
    // A one-task test needs one --case figure and a two-task test needs two.
    Check_count(o.cases, tasks, "--case", true);
    Check_count(o.means, tasks, "--mean", false);
    Check_count(o.sds, tasks, "--sd", false);
    if (two_tasks && !o.r) throw Usage_error("--r: the population correlation is needed for this test");
    const bool covariate = analysis::Has_covariate(q.test);
    // A covariate test given --r gets the message pointing to --covariate-r, because that check
    // comes before the general one-task check.
    if (covariate && o.r)
        throw Usage_error("--r: btd-cov takes the task's correlation with its covariate as --covariate-r");
    if (!two_tasks && o.r) throw Usage_error("--r: a test of one task has no correlation");
    if (covariate && !o.covariate_r)
        throw Usage_error("--covariate-r: the correlation of the task and the covariate is needed for btd-cov");
    if (covariate && !o.case_covariate)
        throw Usage_error("--case-covariate: the patient's covariate is needed for btd-cov");
    // --covariate is optional, but when it is given it needs exactly two figures.
    if (!o.covariate.empty() && o.covariate.size() != 2)
        throw Usage_error("--covariate: two figures (MEAN,SD) are needed, not " + std::to_string(o.covariate.size()));
    const bool simulated = analysis::Is_simulated(q.test);
    // The search exists only for the exact tests.
    if (o.target && simulated)
        throw Usage_error("--power: the sample size search is for td and udt; give the simulated tests --n");
    if (o.ns.empty() && !o.target) throw Usage_error("--n or --power is needed");
    // Sizes_of checked only the range 1 to Max_n. The test's own smallest n is checked here.
    for (const int n : o.ns)
        if (n < analysis::Smallest_n(q.test))
            throw Usage_error("--n: this test needs at least " + std::to_string(analysis::Smallest_n(q.test)) +
                              " controls, not " + std::to_string(n));

    q.case_x = o.cases[0];
    // Check_count has made sure cases holds two figures for a two-task test. A one-task test sets
    // case_y and mean_y to 0 and sd_y to 1.
    q.case_y = two_tasks ? o.cases[1] : 0;
    // Without --mean or --sd, q's own mean and SD fields stay as they are.
    if (!o.means.empty()) {
        q.mean_x = o.means[0];
        q.mean_y = two_tasks ? o.means[1] : 0;
    }
    if (!o.sds.empty()) {
        q.sd_x = o.sds[0];
        q.sd_y = two_tasks ? o.sds[1] : 1;
    }
    q.r = o.r.value_or(0);
    if (!o.covariate.empty()) {
        q.covariate_mean = o.covariate[0];
        q.covariate_sd = o.covariate[1];
    }
    q.covariate_r = o.covariate_r.value_or(0);
    q.case_covariate = o.case_covariate.value_or(0);
    q.alpha = o.alpha;
    // A deficit is looked for below the controls; a dissociation either way.
    q.alternative = !o.alternative.empty() ? analysis::Alternative_named(o.alternative).value()
                                           : analysis::Descriptor_of(q.test).default_alternative;
    try {
        // The analysis' own check of the question is reported as a usage error.
        analysis::Check_question(q);
    } catch (const analysis::EPower_argument_error& e) {
        throw Usage_error(e.what());
    }
    return q;
}

std::string Seven_digits(double value)
{
    char text[32];
    // Seven significant digits: 0.123456789 becomes "0.1234568" and 0.8 becomes "0.8".
    std::snprintf(text, sizeof text, "%.7g", value);
    return text;
}

// What the search found, in words, for standard error.
std::string Search_summary(const analysis::Sample_size_search& search, double target, double step_gain)
{
    const analysis::Power_at_n& last = search.tried.back();
    const std::string found = "n = " + std::to_string(last.n) + " (power " + Seven_digits(last.power) + ")";
    switch (search.stop) {
    case analysis::Search_stop::reached:
        return "power " + Seven_digits(target) + " reached at " + found + "\n";
    case analysis::Search_stop::gain_too_small:
        return "power " + Seven_digits(target) + " not reachable: the power gained less than " +
               Seven_digits(step_gain) + " from n = " + std::to_string(last.n - 1) + " to " + found + "\n";
    case analysis::Search_stop::largest_n:
        // largest_n falls through to the "not reached up to" text below the switch.
        break;
    }
    return "power " + Seven_digits(target) + " not reached up to " + found + "\n";
}

// The whole table at once (a run has at most Max_rows rows), to standard
// output or a file put in place only now.
void Write_output(const std::string& path, const std::string& text, std::ostream& out)
{
    // Construction creates the replacing file, and Commit runs last, so a file is put in place
    // only after the text was written and standard output was checked.
    Output_file output(path, out);
    output.sink(text);
    // Standard output is flushed and checked even when the table goes to a file.
    Check_written(out);
    output.Commit();
}

series::Power_request Request_of(const Power_options& o)
{
    series::Power_request request;
    request.question = Question_of(o);
    request.ns = o.ns;
    request.target = o.target;
    request.step_gain = o.step_gain;
    request.simulation.simulations = o.simulations;
    request.simulation.draws = o.draws;
    request.simulation.seed = o.seed;
    request.simulation.threads = o.threads;
    return request;
}

int Run(const Power_options& o, std::ostream& out, std::ostream& err, const Environment& env)
{
    const series::Power_request request = Request_of(o);
    const analysis::Power_question& q = request.question;
    series::Power_table table;
    // Only simulated requests have simulations to count. The same count is passed as the second
    // argument of progress in both calls.
    if (const long total = series::Simulations_in_all(request); total > 0) {
        Progress progress(err, env.show_progress, static_cast<std::uint64_t>(total), "simulations");
        table = series::Compute_power_table(request, [&](long done, long) {
            progress.Update(done, static_cast<std::uint64_t>(done));
        });
        progress.Finish(total, static_cast<std::uint64_t>(total));
    } else {
        table = series::Compute_power_table(request);
    }

    // A common slip: a deficit on a scale where more is worse (times,
    // errors) wants --alternative greater.
    if (series::Effect_on_untested_side(q))
        err << "talvern-cli power: note: the expected effect lies on the side the alternative \""
            << analysis::Name_of(q.alternative) << "\" does not test; the power stays below alpha\n";

    // --format admits only csv and json, so anything that is not json means CSV.
    Write_output(o.output,
                 o.format == "json" ? series::Power_json_text(request, table) : series::Power_csv_text(request, table),
                 out);
    // The search outcome goes to standard error after the table has been written.
    if (table.search) err << Search_summary(*table.search, *o.target, o.step_gain);
    // The status is the same whether or not the search reached the target power.
    return Exit_all_computed;
}

// Registers an option whose texts are converted by convert as they are
// parsed; a list option splits its text at commas first.
template <class Convert>
CLI::Option* Add_converted(CLI::App& app, const std::string& name, const std::string& help, Convert convert)
{
    // The conversion runs during parsing, so its ValidationError comes out of app.parse as a
    // ParseError.
    return app.add_option_function<std::string>(
        name, [name, convert](const std::string& text) { convert(text, name); }, help);
}

CLI::Option* Add_list(CLI::App& app, const std::string& name, std::vector<double>& figures, const std::string& help)
{
    return app
        .add_option_function<std::vector<std::string>>(
            name,
            [&figures, name](const std::vector<std::string>& texts) {
                // Clearing first keeps only the figures of this call.
                figures.clear();
                // The ',' delimiter has already split "70,100" into two texts.
                for (const auto& text : texts) figures.push_back(Number_of(text, name));
            },
            help)
        ->delimiter(',');
}

} // namespace

int Run_power_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      const Environment& env)
{
    CLI::App app("Power of a single-case test for a given number of controls, or the smallest number of controls\n"
                 "that reaches a given power, for planning a study.",
                 "talvern-cli power");
    app.footer(Examples);
    Power_options o;
    // Only tests with a power calculation are accepted by --test.
    const auto test_names = analysis::Test_names([](const analysis::Test_descriptor& test) { return test.power.has_value(); });
    const auto& alternative_names = analysis::Alternative_names();

    app.add_option("--test", o.test, "The test: " + Power_test_list() + ", e.g. --test rsdt")
        ->type_name("TEST")
        ->required()
        ->check(CLI::IsMember(test_names));
    Add_list(app, "--case", o.cases,
             "The patient's expected score, X,Y for two tasks (e.g. --case 70 or --case 70,100)")
        ->type_name("X[,Y]")
        ->required();
    Add_list(app, "--mean", o.means, "The population mean, X,Y for two tasks (default 0)")->type_name("X[,Y]");
    Add_list(app, "--sd", o.sds, "The population standard deviation, X,Y for two tasks (default 1)")
        ->type_name("X[,Y]");
    Add_converted(app, "--r", "The population correlation of the two tasks (needed for udt, rsdt, bsdt)",
                  [&o](const std::string& text, const std::string& name) { o.r = Number_of(text, name); })
        ->type_name("R");
    Add_list(app, "--covariate", o.covariate, "btd-cov: the covariate's population mean and SD (default 0,1)")
        ->type_name("MEAN,SD");
    Add_converted(app, "--covariate-r", "btd-cov: the population correlation of the task and the covariate (needed)",
                  [&o](const std::string& text, const std::string& name) {
                      o.covariate_r = Correlation_of(text, name);
                  })
        ->type_name("R");
    Add_converted(app, "--case-covariate", "btd-cov: the patient's covariate (needed), e.g. --case-covariate 35",
                  [&o](const std::string& text, const std::string& name) {
                      o.case_covariate = Number_of(text, name);
                  })
        ->type_name("C");
    app.add_option("--alternative", o.alternative,
                   "less (default for td, btd, btd-cov), greater or two-sided (default for udt, rsdt, bsdt)")
        ->type_name("ALTERNATIVE")
        ->check(CLI::IsMember(alternative_names));
    Add_converted(app, "--alpha", "The level of the test (default 0.05)",
                  [&o](const std::string& text, const std::string& name) { o.alpha = Share_of(text, name); })
        ->type_name("ALPHA");
    auto* n = app.add_option_function<std::vector<std::string>>(
                     "--n", [&o](const std::vector<std::string>& items) { o.ns = Sizes_of(items); },
                     "Numbers of controls: a list or a range FIRST:LAST[:STEP] (e.g. --n 10,20,30 or --n 10:40:5)")
                  ->type_name("N")
                  ->delimiter(',');
    auto* power = Add_converted(app, "--power",
                                "Target power: search the smallest n that reaches it (td and udt), e.g. --power .8",
                                [&o](const std::string& text, const std::string& name) {
                                    o.target = Share_of(text, name);
                                })
                      ->type_name("P");
    // --n and --power cannot be combined, and --step-gain below requires --power.
    n->excludes(power);
    Add_converted(app, "--step-gain",
                  "The search stops as not reachable when the power gains less than this from n - 1 to n "
                  "(default 0.005)",
                  [&o](const std::string& text, const std::string& name) { o.step_gain = Share_of(text, name); })
        ->type_name("GAIN")
        ->needs(power);
    Add_converted(app, "--simulations",
                  "Simulations of rsdt, btd, bsdt, btd-cov, 1 to " + std::to_string(analysis::Max_simulations) +
                      " (default " + std::to_string(analysis::Default_simulations) + ")",
                  [&o](const std::string& text, const std::string& name) {
                      o.simulations = static_cast<long>(Whole_of(text, name, 1, analysis::Max_simulations));
                  })
        ->type_name("N");
    Add_converted(app, "--draws",
                  "The Bayesian tests' own draws per simulation, 1 to " + std::to_string(analysis::Max_draws) +
                      " (default " + std::to_string(analysis::Default_power_draws) + ")",
                  [&o](const std::string& text, const std::string& name) {
                      o.draws = static_cast<int>(Whole_of(text, name, 1, analysis::Max_draws));
                  })
        ->type_name("N");
    Add_converted(app, "--seed",
                  "Seed of the simulations, 0 to " + std::to_string(std::numeric_limits<std::uint64_t>::max()) +
                      " (default " + std::to_string(analysis::Default_seed) + ")",
                  [&o](const std::string& text, const std::string& name) {
                      o.seed = Whole_of(text, name, 0, std::numeric_limits<std::uint64_t>::max());
                  })
        ->type_name("N");
    Add_converted(app, "--threads",
                  "Threads of the simulations, 1 to " + std::to_string(Max_threads_option) +
                      " (default and at most: one per core); the figures do not depend on it",
                  [&o](const std::string& text, const std::string& name) {
                      // Threads_used adjusts the given count. The help text states that the
                      // figures do not depend on it.
                      o.threads = series::Ordered_pool::Threads_used(Whole_of(text, name, 1, Max_threads_option));
                  })
        ->type_name("N");
    app.add_option("--format", o.format, "Table format: csv (default) or json")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"csv", "json"}));
    app.add_option("-o,--output", o.output, "Table file (default: standard output)")->type_name("FILE");

    try {
        app.parse(argc, argv);
        // o.test has passed the IsMember check by this point.
        const Power_test test = Power_test_named(o.test);
        const bool simulated = analysis::Is_simulated(test);
        // The check is on presence, so a simulation option is refused for an exact test even when
        // given its default value.
        for (const char* name : {"--simulations", "--seed", "--threads"})
            if (!simulated && app.count(name) > 0)
                throw CLI::ValidationError(name, "only the simulated tests (rsdt, btd, bsdt, btd-cov) take it");
        if (!analysis::Descriptor_of(test).draws && app.count("--draws") > 0)
            throw CLI::ValidationError("--draws", "only the Bayesian tests (btd, bsdt, btd-cov) take it");
        for (const char* name : {"--covariate", "--covariate-r", "--case-covariate"})
            if (!analysis::Has_covariate(test) && app.count(name) > 0)
                throw CLI::ValidationError(name, "only btd-cov takes it");
        // An empty output is checked as "-", that is, standard output. There are no inputs to
        // check.
        Check_inputs_and_outputs({}, {{o.output.empty() ? "-" : o.output, "-o", "the table"}});
    } catch (const CLI::CallForHelp&) {
        // --help prints to standard output and ends with the success status.
        out << app.help();
        return Exit_all_computed;
    } catch (const CLI::ParseError& e) {
        err << Usage_error_text(e.what());
        return Exit_failure;
    }
    try {
        return Run(o, out, err, env);
    } catch (const Usage_error& e) {
        err << Usage_error_text(e.what());
    } catch (const analysis::EPower_argument_error& e) {
        // Figures that pass the checks but that the simulated samples cannot
        // carry (see Simulate_power).
        err << Usage_error_text(e.what());
    } catch (const Output_error& e) {
        // An Output_error message is complete on its own and is printed without the usage hint.
        err << e.what() << '\n';
    }
    return Exit_failure;
}

} // namespace cli

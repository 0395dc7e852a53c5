// "talvern-cli power": its usage errors, the table's shape in CSV and JSON,
// the search's answer, and the output file.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

using namespace cli_test;

namespace {

// Puts "power" in front as the subcommand, so each test lists only its options. The vector is
// taken by value, so the caller's list is left as it was.
Run_result Run_power(std::vector<std::string> args)
{
    args.insert(args.begin(), "power");
    return Run_cli(std::move(args));
}

// Splits text at each "\r\n". For "a\r\nb\r\n" it returns {"a", "b"} with no empty last entry,
// because the loop stops once start reaches the end. A lone "\n" does not split a line, so output
// with bare newlines would come back as fewer lines and fail the size checks. Empty text gives an
// empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\r\n", start);
        // When no "\r\n" is left, end is npos and substr takes the rest of the text.
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

TEST(Power_command, UsageErrorsExitWithOneAndWriteNothing)
{
    struct Case {
        std::string name;
        std::vector<std::string> args;
        // Compared as a substring of stderr, so the rest of the wording may vary.
        std::string message; // a part of the message
    };
    // Each case breaks a single rule and passes everything else. Negative values also appear in
    // the "--opt=value" form, as in "--seed=-1".
    const std::vector<Case> cases = {
        {"no test", {"--case", "-2", "--n", "10"}, "--test is required"},
        {"unknown test", {"--test", "t", "--case", "-2", "--n", "10"}, "--test"},
        {"no case", {"--test", "td", "--n", "10"}, "--case is required"},
        {"no n and no power", {"--test", "td", "--case", "-2"}, "--n or --power is needed"},
        {"n and power", {"--test", "td", "--case", "-2", "--n", "10", "--power", ".8"}, "excludes"},
        {"two scores for one task", {"--test", "td", "--case", "-2,0", "--n", "10"},
         "--case: one figure is needed for this test, not 2"},
        {"one score for two tasks", {"--test", "rsdt", "--case", "-2", "--r", ".5", "--n", "10"},
         "--case: two figures (X,Y) are needed for this test, not 1"},
        {"one sd for two tasks", {"--test", "udt", "--case", "-2,0", "--sd", "1", "--r", ".5", "--n", "10"},
         "--sd: two figures"},
        {"no correlation", {"--test", "udt", "--case", "-2,0", "--n", "10"}, "--r: the population correlation"},
        {"correlation for one task", {"--test", "btd", "--case", "-2", "--r", ".5", "--n", "10"},
         "--r: a test of one task has no correlation"},
        {"correlation of 1", {"--test", "udt", "--case", "-2,0", "--r", "1", "--n", "10"},
         "the correlation must lie between -1 and +1"},
        {"sd of 0", {"--test", "td", "--case", "-2", "--sd", "0", "--n", "10"}, "standard deviation"},
        {"not a number", {"--test", "td", "--case", "abc", "--n", "10"}, "a number is needed, not \"abc\""},
        {"alpha of 1", {"--test", "td", "--case", "-2", "--alpha", "1", "--n", "10"}, "--alpha"},
        {"power of 0", {"--test", "td", "--case", "-2", "--power", "0"}, "--power"},
        {"search of a simulated test", {"--test", "rsdt", "--case", "-2,0", "--r", ".5", "--power", ".8"},
         "--power: the sample size search is for td and udt"},
        {"step gain without power", {"--test", "td", "--case", "-2", "--n", "10", "--step-gain", ".01"},
         "--step-gain requires --power"},
        {"simulations of an exact test", {"--test", "td", "--case", "-2", "--n", "10", "--simulations", "100"},
         "--simulations: only the simulated tests"},
        {"seed of an exact test", {"--test", "udt", "--case", "-2,0", "--r", ".5", "--n", "10", "--seed", "1"},
         "--seed: only the simulated tests"},
        {"draws of the revised test", {"--test", "rsdt", "--case", "-2,0", "--r", ".5", "--n", "10", "--draws", "9"},
         "--draws: only the Bayesian tests"},
        {"no simulations", {"--test", "rsdt", "--case", "-2,0", "--r", ".5", "--n", "10", "--simulations", "0"},
         "--simulations: a whole number from 1 to 10000000"},
        {"no threads", {"--test", "rsdt", "--case", "-2,0", "--r", ".5", "--n", "10", "--threads", "0"},
         "--threads"},
        {"negative seed", {"--test", "btd", "--case", "-2", "--n", "10", "--seed=-1"}, "--seed"},
        {"two controls for a difference test", {"--test", "udt", "--case", "-2,0", "--r", ".5", "--n", "2"},
         "--n: this test needs at least 3 controls, not 2"},
        {"no controls", {"--test", "td", "--case", "-2", "--n", "0"}, "--n: a whole number from 1"},
        {"range backwards", {"--test", "td", "--case", "-2", "--n", "20:10"}, "ends before it starts"},
        {"range of four parts", {"--test", "td", "--case", "-2", "--n", "10:20:2:1"}, "FIRST:LAST[:STEP]"},
        {"range step 0", {"--test", "td", "--case", "-2", "--n", "10:20:0"}, "--n"},
        {"too many sizes", {"--test", "td", "--case", "-2", "--n", "2:20000"}, "at most 10000 sizes"},
        {"unknown alternative", {"--test", "td", "--case", "-2", "--alternative", "two.sided", "--n", "10"},
         "--alternative"},
        {"effect beyond the largest", {"--test", "td", "--case", "-2000", "--n", "10"}, "within 1000"},
        {"covariate of a test without one", {"--test", "btd", "--case", "-2", "--covariate", "0,1", "--n", "10"},
         "--covariate: only btd-cov takes it"},
        {"covariate's r of a test without one", {"--test", "td", "--case", "-2", "--covariate-r", ".3", "--n", "10"},
         "--covariate-r: only btd-cov takes it"},
        {"patient's covariate of a difference test",
         {"--test", "bsdt", "--case", "-2,0", "--r", ".5", "--case-covariate", "1", "--n", "10"},
         "--case-covariate: only btd-cov takes it"},
        {"no covariate's r", {"--test", "btd-cov", "--case", "-2", "--case-covariate", "1", "--n", "10"},
         "--covariate-r: the correlation of the task and the covariate is needed"},
        {"no patient's covariate", {"--test", "btd-cov", "--case", "-2", "--covariate-r", ".5", "--n", "10"},
         "--case-covariate: the patient's covariate is needed"},
        {"covariate's r of 1",
         {"--test", "btd-cov", "--case", "-2", "--covariate-r", "1", "--case-covariate", "1", "--n", "10"},
         "--covariate-r: a correlation between -1 and 1 (both excluded) is needed, not \"1\""},
        {"covariate's r below -1",
         {"--test", "btd-cov", "--case", "-2", "--covariate-r=-1.5", "--case-covariate", "1", "--n", "10"},
         "--covariate-r: a correlation between -1 and 1"},
        {"--r for the covariate's r",
         {"--test", "btd-cov", "--case", "-2", "--r", ".5", "--case-covariate", "1", "--n", "10"},
         "--r: btd-cov takes the task's correlation with its covariate as --covariate-r"},
        {"covariate's mean alone",
         {"--test", "btd-cov", "--case", "-2", "--covariate", "50", "--covariate-r", ".5", "--case-covariate", "1",
          "--n", "10"},
         "--covariate: two figures (MEAN,SD) are needed, not 1"},
        {"covariate's sd of 0",
         {"--test", "btd-cov", "--case", "-2", "--covariate", "50,0", "--covariate-r", ".5", "--case-covariate", "1",
          "--n", "10"},
         "the covariate's standard deviation must be a positive finite number"},
        {"two controls for a regression",
         {"--test", "btd-cov", "--case", "-2", "--covariate-r", ".5", "--case-covariate", "1", "--n", "2"},
         "--n: this test needs at least 3 controls, not 2"},
        {"search with a covariate",
         {"--test", "btd-cov", "--case", "-2", "--covariate-r", ".5", "--case-covariate", "1", "--power", ".8"},
         "--power: the sample size search is for td and udt"},
        {"controls beyond the digits",
         {"--test", "btd-cov", "--case", "1e20", "--mean", "1e20", "--covariate-r", ".5", "--case-covariate", "0",
          "--n", "10", "--simulations", "10"},
         "the standard deviations are too small beside the means"},
    };
    // SCOPED_TRACE names the case in any failure report, since the loop runs every case under one
    // test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Run_power(c.args);
        // A usage error must fail, leave stdout empty and name the option. It must also point to
        // the subcommand's help.
        EXPECT_EQ(run.status, cli::Exit_failure);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("Run talvern-cli power --help"), std::string::npos) << run.err;
    }
}

TEST(Power_command, CsvRowPerSizeWithTheTestsDefaults)
{
    struct Case {
        std::string name;
        std::vector<std::string> args;
        // Only the start of each row is compared, because the power's last digits and the
        // simulated fields follow it.
        std::vector<std::string> rows; // each row's start
    };
    // The lists keep their given order: "10,4" yields the row for 10 before the row for 4. A range
    // is FIRST:LAST:STEP with LAST included, so 5:9:2 gives 5, 7 and 9. In the first case the
    // effect is (70 - 100) / 15 = -2.
    const std::vector<Case> cases = {
        {"deficit list, one-tailed by default",
         {"--test", "td", "--case", "70", "--mean", "100", "--sd", "15", "--n", "10,4"},
         {"td,10,less,0.05,-2,0.5463823250", "td,4,less,0.05,-2,0.399089205"}},
        {"deficit range, greater at .1",
         {"--test", "td", "--case", "1", "--alternative", "greater", "--alpha", ".1", "--n", "5:9:2"},
         {"td,5,greater,0.1,1,", "td,7,greater,0.1,1,", "td,9,greater,0.1,1,"}},
        {"unstandardized, two-sided by default",
         {"--test", "udt", "--case", "-2,0", "--r", ".5", "--n", "3"}, {"udt,3,two-sided,0.05,-2,"}},
        {"revised standardized, simulated",
         {"--test", "rsdt", "--case", "-2,0", "--r", ".5", "--n", "8", "--simulations", "300", "--seed", "5"},
         {"rsdt,8,two-sided,0.05,-2,"}},
        // Predicted 100 - .6 * 15 * 1.5 = 86.5; (75 - 86.5) / (15 * .8).
        {"deficit with a covariate, simulated, one-tailed by default",
         {"--test", "btd-cov", "--case", "75", "--mean", "100", "--sd", "15", "--covariate", "50,10", "--covariate-r",
          ".6", "--case-covariate", "35", "--n", "5,9", "--simulations", "100", "--draws", "100"},
         {"btd-cov,5,less,0.05,-0.958333333333333", "btd-cov,9,less,0.05,-0.958333333333333"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto run = Run_power(c.args);
        // ASSERT rather than EXPECT, so that a failed run stops before its output is split and
        // indexed.
        ASSERT_EQ(run.status, cli::Exit_all_computed) << run.err;
        const auto lines = Lines(run.out);
        // One header line, then one line per size.
        ASSERT_EQ(lines.size(), c.rows.size() + 1) << run.out;
        EXPECT_EQ(lines[0], "test,n,alternative,alpha,effect,power,se,simulations,seed");
        // rfind(prefix, 0) == 0 is a starts-with check.
        for (size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(lines[i + 1].rfind(c.rows[i], 0), 0u) << lines[i + 1];
        // c.args[1] is the value of --test, because every case here gives --test first. Only the
        // first row is checked. Exact tests leave se, simulations and seed empty, so their row
        // ends in ",,,". Simulated tests fill them.
        const bool simulated = c.args[1] == "rsdt" || c.args[1] == "btd-cov";
        EXPECT_EQ(lines[1].substr(lines[1].size() - 3) == ",,,", !simulated) << lines[1];
        EXPECT_EQ(run.err, "");
    }
}

TEST(Power_command, SimulatedRowsCarryTheirStandardErrorSimulationsAndSeed)
{
    // The seed is the largest 64-bit value, 18446744073709551615. Checking it back in the JSON
    // shows it survives without truncation.
    const auto run = Run_power({"--test", "btd", "--case", "-2", "--n", "6", "--simulations", "200", "--draws", "50",
                                "--seed", "18446744073709551615", "--threads", "3", "--format", "json"});
    ASSERT_EQ(run.status, cli::Exit_all_computed) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["test"], "btd");
    EXPECT_EQ(json["simulations"], 200);
    EXPECT_EQ(json["draws"], 50);
    EXPECT_EQ(json["seed"].get<std::uint64_t>(), 18446744073709551615u);
    ASSERT_EQ(json["rows"].size(), 1u);
    const auto& row = json["rows"][0];
    const double power = row["power"];
    // The se is the binomial standard error of the simulated power over 200 runs. For example, a
    // power of 0.5 gives sqrt(0.25 / 200) ≈ 0.0354.
    EXPECT_DOUBLE_EQ(row["se"].get<double>(), std::sqrt(power * (1 - power) / 200));
    EXPECT_EQ(row["simulations"], 200);
    EXPECT_EQ(row["seed"].get<std::uint64_t>(), 18446744073709551615u);
    // The same seed with one thread gives the same figure.
    const auto again = Run_power({"--test", "btd", "--case", "-2", "--n", "6", "--simulations", "200", "--draws",
                                  "50", "--seed", "18446744073709551615", "--threads", "1", "--format", "json"});
    // The whole output text is compared, not just the power. With the same seed, three threads and
    // one thread must produce identical output.
    EXPECT_EQ(again.out, run.out);
}

TEST(Power_command, JsonGivesTheCovariatesFiguresAndDefaults)
{
    // No --covariate or --mean is given, so the JSON shows the defaults: mean 0 and sd 1 for the
    // covariate. The alternative defaults to "less".
    const auto run = Run_power({"--test", "btd-cov", "--case", "-1", "--covariate-r=-.5", "--case-covariate", "2",
                                "--n", "4", "--simulations", "50", "--draws", "20", "--format", "json"});
    ASSERT_EQ(run.status, cli::Exit_all_computed) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    // The patient's covariate is echoed under "case" as 2.0, beside the covariate's mean, sd and
    // r.
    EXPECT_EQ(json["covariate"], nlohmann::json::parse(R"({"mean": 0.0, "sd": 1.0, "r": -0.5, "case": 2.0})"));
    EXPECT_EQ(json["draws"], 20);
    EXPECT_EQ(json["alternative"], "less");
    // Predicted 0 - .5 * 1 * 2 = -1: no effect.
    EXPECT_EQ(json["effect"], 0.0);
    EXPECT_EQ(json["rows"][0]["effect"], 0.0);
}

TEST(Power_command, SearchGivesTheTriedSizesAndItsAnswer)
{
    struct Case {
        std::string name;
        std::vector<std::string> args;
        // n is the last size tried, and reached says whether that size met --power.
        int n;
        bool reached;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"not reachable", {"--test", "td", "--case", "-2", "--alternative", "two-sided", "--power", ".8"}, 16, false,
         "power 0.8 not reachable: the power gained less than 0.005 from n = 15 to n = 16 (power 0.4428042)\n"},
        {"reached", {"--test", "td", "--case", "-2", "--power", ".5"}, 7, true,
         "power 0.5 reached at n = 7 (power 0.5046802)\n"},
        {"larger step gain stops earlier",
         {"--test", "udt", "--case", "-2,0", "--r", ".5", "--power", ".8", "--step-gain", ".05"}, 5, false,
         "gained less than 0.05 from n = 4 to n = 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto args = c.args;
        // The --format json option is appended after each case's own options.
        args.insert(args.end(), {"--format", "json"});
        const auto run = Run_power(args);
        ASSERT_EQ(run.status, cli::Exit_all_computed) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        const auto json = nlohmann::json::parse(run.out);
        EXPECT_EQ(json["search"]["n"], c.n);
        EXPECT_EQ(json["search"]["reached"], c.reached);
        const auto& rows = json["rows"];
        ASSERT_FALSE(rows.empty());
        // The last row tried is the search's answer, and it carries the same power.
        EXPECT_EQ(rows.back()["n"], c.n);
        EXPECT_EQ(rows.back()["power"], json["search"]["power"]);
        // The rows start at the smallest n each test accepts: 3 for udt, matching its "at least 3
        // controls" usage error, and 2 for td. Rows from td and udt are exact, so their se is
        // null.
        EXPECT_EQ(rows.front()["n"], c.args[1] == "udt" ? 3 : 2);
        EXPECT_TRUE(rows.front()["se"].is_null());
    }
}

TEST(Power_command, NotesAnEffectOnTheSideTheAlternativeDoesNotTest)
{
    // The effect is (130 - 100) / 15 = +2, above the controls. Under the default alternative
    // "less" this only adds a note on stderr. The run still counts as fully computed.
    const auto run = Run_power({"--test", "td", "--case", "130", "--mean", "100", "--sd", "15", "--n", "10"});
    EXPECT_EQ(run.status, cli::Exit_all_computed);
    EXPECT_NE(run.err.find("the side the alternative \"less\" does not test"), std::string::npos) << run.err;
    const auto greater = Run_power({"--test", "td", "--case", "130", "--mean", "100", "--sd", "15", "--n", "10",
                                    "--alternative", "greater"});
    // Under "greater" the same effect is on the tested side, so stderr stays empty.
    EXPECT_EQ(greater.err, "");
}

TEST(Power_command, OutputFileAppearsOnlyWhenTheRunSucceeds)
{
    Scratch_folder folder;
    const std::string path = folder / "power.csv";
    // With -o, the table goes to the file and stdout stays empty. The file holds the header plus
    // the single row for n = 10.
    const auto run = Run_power({"--test", "td", "--case", "-2", "--n", "10", "-o", path});
    ASSERT_EQ(run.status, cli::Exit_all_computed) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(Read_bytes(path)).size(), 2u);

    // The target sits in a folder that does not exist. The run must fail and name the path. The
    // last check shows that only the first run's file is in the folder.
    const auto failed = Run_power({"--test", "td", "--case", "-2", "--n", "10", "-o", folder / "no/power.csv"});
    EXPECT_EQ(failed.status, cli::Exit_failure);
    EXPECT_NE(failed.err.find("no/power.csv: no such folder"), std::string::npos) << failed.err;
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"power.csv"});
}

TEST(Power_command, HelpOfTheSubcommandAndItsMentionInTheProgramsHelp)
{
    const auto power = Run_power({"--help"});
    EXPECT_EQ(power.status, cli::Exit_all_computed);
    // Each listed fragment must appear in the subcommand's help. These are the test choices, the
    // covariate options, the search's --step-gain and a sample command.
    for (const char* part : {"--test TEST:{td,udt,rsdt,btd,bsdt,btd-cov}", "--case X[,Y]", "--step-gain",
                             "--simulations", "--covariate MEAN,SD", "--covariate-r R", "--case-covariate C",
                             "talvern-cli power --test td --case -2 --alternative two-sided --power .8"})
        EXPECT_NE(power.out.find(part), std::string::npos) << part;
    // The program's own help must point readers to "talvern-cli power --help".
    const auto program = Run_cli({"--help"});
    EXPECT_NE(program.out.find("talvern-cli power --help"), std::string::npos);
}

} // namespace

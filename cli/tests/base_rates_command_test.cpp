// talvern-cli base-rates: the correlation matrix as users' programs write it
// (plain CSV, R's write.csv with row names, a German Excel export, a norms
// file), each refusal naming its row and column, the seed's figures whatever
// the threads, the exact cases flagged, and the --observed sentence.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli_fixture.h"

namespace {

using cli_test::Run_cli;
using cli_test::Scratch_folder;

// Substring test used to look for one message or fragment inside a whole error or progress stream.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Three tests with correlations 0.5, 0.3 and 0.4; the reference every other spelling of the matrix
// must reproduce.
const std::string Plain = "a,b,c\n1,0.5,0.3\n0.5,1,0.4\n0.3,0.4,1\n";

// Puts the command first and fixes 20000 simulations with seed 7, so runs are short and two runs
// over the same matrix give the same output.
std::vector<std::string> Few_draws(std::vector<std::string> args)
{
    args.insert(args.begin(), "base-rates");
    args.insert(args.end(), {"--simulations", "20000", "--seed", "7"});
    return args;
}

TEST(Base_rates_command, ReadsTheMatrixAsSpreadsheetsAndRWriteIt)
{
    Scratch_folder folder;
    // The reference table from the plain CSV; every other case must give byte for byte the same
    // output.
    const auto reference = Run_cli(Few_draws({"--correlations", folder.Write("plain.csv", Plain)}));
    ASSERT_EQ(reference.status, 0) << reference.err;
    struct Case {
        std::string name, bytes;
        std::vector<std::string> options;
    };
    const std::vector<Case> cases = {
        {"r write.csv", "\"\",\"a\",\"b\",\"c\"\n\"a\",1,0.5,0.3\n\"b\",0.5,1,0.4\n\"c\",0.3,0.4,1\n", {}},
        // Windows-1252 names, CR LF, decimal commas; "1,000" and "0,500"
        // could be thousands, but only one reading is a correlation.
        {"excel de", "Test;Ged\xE4" "chtnis;b;c\r\nGed\xE4" "chtnis;1,000;0,500;0,3\r\nb;0,5;1;0,4\r\nc;0,3;0,4;1\r\n", {}},
        {"excel sep line", "sep=;\r\n;a;b;c\r\na;1;0,5;0,3\r\nb;0,5;1;0,4\r\nc;0,3;0,4;1\r\n", {"--decimal", "comma"}},
        {"norms json", R"({"n": 50, "variables": [{"name": "a", "mean": 0, "sd": 1}, {"name": "b", "mean": 0, "sd": 1},
            {"name": "c", "mean": 0, "sd": 1}], "correlations": [[1, 0.5, 0.3], [0.5, 1, 0.4], [0.3, 0.4, 1]]})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case writes to the same file name, so each overwrites the last; only the bytes
        // differ between cases.
        std::vector<std::string> args = {"--correlations", folder.Write("matrix.txt", c.bytes)};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = Run_cli(Few_draws(args));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, reference.out);
    }
}

TEST(Base_rates_command, RefusesAMatrixNamingItsRowAndColumn)
{
    struct Case {
        std::string name, bytes, message;
    };
    const std::vector<Case> cases = {
        {"not square", "a,b,c\n1,0.5,0.3\n0.5,1,0.4\n",
         "matrix.csv: the correlation matrix is not square: 2 rows, and row 1 (\"a\") holds 3 correlations"},
        {"not symmetric", "a,b,c\n1,0.5,0.3\n0.5,1,0.4\n0.3,0.41,1\n",
         "row 2 (\"b\"), column 3 (\"c\") is 0.4 but row 3 (\"c\"), column 2 (\"b\") is 0.41"},
        {"diagonal", "a,b,c\n1,0.5,0.3\n0.5,0.9,0.4\n0.3,0.4,1\n",
         "row 2 (\"b\"), column 2 (\"b\"): a test's correlation with itself must be 1, not 0.9"},
        {"out of range", "a,b,c\n1,1.5,0.3\n1.5,1,0.4\n0.3,0.4,1\n", "row 1 (\"a\"), column 2 (\"b\"): 1.5 is no correlation"},
        // c = a + b for independent a and b.
        {"sum of others", "a,b,c\n1,0,0.7071067811865476\n0,1,0.7071067811865476\n0.7071067811865476,0.7071067811865476,1\n",
         "singular or not positive definite at row 3 (\"c\")"},
        {"row names out of order", ",a,b\nb,1,0.5\na,0.5,1\n",
         "matrix.csv:2:1: the row is named \"b\", but column 2 is \"a\""},
        {"missing cell", "a,b\n1,NA\n0.5,1\n", "matrix.csv:2:2: a correlation is missing"},
    };
    Scratch_folder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A refused matrix must end with status 1, its message on standard error and nothing on
        // standard output.
        const auto run = Run_cli({"base-rates", "--correlations", folder.Write("matrix.csv", c.bytes)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A norms file's matrix is refused in the same words, its tests named.
TEST(Base_rates_command, RefusesANormsMatrixNamingItsTests)
{
    const std::string variables = R"("variables": [{"name": "a", "mean": 0, "sd": 1}, {"name": "b", "mean": 0, "sd": 1},
        {"name": "c", "mean": 0, "sd": 1}])";
    struct Case {
        std::string name, correlations, message;
    };
    const std::vector<Case> cases = {
        {"sum of others", "[[1, 0, 0.7071067811865476], [0, 1, 0.7071067811865476], [0.7071067811865476, 0.7071067811865476, 1]]",
         "norms.json: the correlation matrix is singular or not positive definite at row 3 (\"c\")"},
        {"out of range", "[[1, 0, 1.5], [0, 1, 0], [1.5, 0, 1]]", "row 1 (\"a\"), column 3 (\"c\"): 1.5 is no correlation"},
        {"too few rows", "[[1, 0, 0], [0, 1, 0]]", "norms.json: \"correlations\" must be a list of 3 rows"},
    };
    Scratch_folder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the correlations differ between cases; the variables and n stay the same, so each
        // message comes from the matrix alone.
        const std::string norms = R"({"n": 50, )" + variables + R"(, "correlations": )" + c.correlations + "}";
        const auto run = Run_cli({"base-rates", "--correlations", folder.Write("norms.json", norms)});
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    }
}

TEST(Base_rates_command, TheSeedGivesTheSameFiguresWhateverTheThreads)
{
    Scratch_folder folder;
    const std::string matrix = folder.Write("plain.csv", Plain);
    for (const char* rule : {"low", "deviation", "pairwise"}) {
        SCOPED_TRACE(rule);
        // One and two worker threads must give identical tables for the same seed, for each rule.
        const auto one = Run_cli(Few_draws({"--correlations", matrix, "--abnormal", rule, "--threads", "1"}));
        const auto two = Run_cli(Few_draws({"--correlations", matrix, "--abnormal", rule, "--threads", "2"}));
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(one.out, two.out);
        // A different seed must change the figures, so the equality above is not a table that
        // ignores the draws.
        const auto other_seed = Run_cli({"base-rates", "--correlations", matrix, "--abnormal", rule, "--simulations",
                                         "20000", "--seed", "8"});
        EXPECT_NE(one.out, other_seed.out);
    }
}

TEST(Base_rates_command, ExactCasesAreFlaggedAndDrawNothing)
{
    Scratch_folder folder;
    // The identity matrix makes the tests independent, so the rates are exact and the output
    // reports no simulations and no seed.
    const std::string independent = folder.Write("identity.csv", "a,b,c\n1,0,0\n0,1,0\n0,0,1\n");
    const auto run = Run_cli({"base-rates", "--correlations", independent, "--format", "json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const auto json = nlohmann::json::parse(run.out);
    EXPECT_EQ(json["k"], 3);
    EXPECT_EQ(json["tests"], nlohmann::json::array({"a", "b", "c"}));
    EXPECT_EQ(json["rule"], "low");
    EXPECT_EQ(json["exact"], true);
    EXPECT_EQ(json["simulations"], 0);
    EXPECT_TRUE(json["seed"].is_null());
    // Three independent tests, 5 % each: one or more in 1 - 0.95^3.
    EXPECT_NEAR(json["rows"][0]["p"].get<double>(), 1 - std::pow(0.95, 3), 1e-15);
    EXPECT_EQ(json["rows"][0]["se"], 0);
    // All three below the cut: 0.05^3 = 0.000125.
    EXPECT_NEAR(json["rows"][2]["p"].get<double>(), std::pow(0.05, 3), 1e-17);

    // A matrix with correlations needs draws: the output reports them with the seed, and the
    // standard errors are positive.
    const auto drawn = Run_cli(Few_draws({"--correlations", folder.Write("plain.csv", Plain), "--format", "json"}));
    const auto simulated = nlohmann::json::parse(drawn.out);
    EXPECT_EQ(simulated["exact"], false);
    EXPECT_EQ(simulated["simulations"], 20000);
    EXPECT_EQ(simulated["seed"], 7);
    EXPECT_GT(simulated["rows"][0]["se"].get<double>(), 0);
}

TEST(Base_rates_command, TheObservedCountIsOneSentenceBesideTheTable)
{
    Scratch_folder folder;
    const std::string independent = folder.Write("identity.csv", "a,b\n1,0\n0,1\n");
    const std::string sentence = "2 or more of 2 scores below the cut: expected in 0.25 % of the healthy population\n";
    const auto to_out = Run_cli({"base-rates", "--correlations", independent, "--observed", "2"});
    ASSERT_EQ(to_out.status, 0) << to_out.err;
    // For two independent tests, one or more below the cut is 1 - 0.95^2 = 0.0975, and both below
    // it is 0.05^2, printed in its shortest round-tripping form as 0.0025000000000000005.
    EXPECT_EQ(to_out.out, "j,p,se\r\n1,0.0975,0\r\n2,0.0025000000000000005,0\r\n");
    // 0.0025 is 0.25 %; with the table on standard output, the sentence goes to standard error.
    EXPECT_EQ(to_out.err, sentence);
    const auto to_file =
        Run_cli({"base-rates", "--correlations", independent, "--observed", "2", "-o", folder / "rates.csv"});
    // With the table in a file, the sentence moves to standard output, and the file holds the same
    // bytes the first run printed.
    EXPECT_EQ(to_file.out, sentence);
    EXPECT_EQ(cli_test::Read_bytes(folder / "rates.csv"), to_out.out);
    // As German Excel opens it in columns.
    const auto excel = Run_cli({"base-rates", "--correlations", independent, "--csv-style", "excel-de"});
    // Semicolons separate the fields and commas mark the decimals, with a fixed three-byte prefix
    // before the header.
    EXPECT_EQ(excel.out, "\xEF\xBB\xBFj;p;se\r\n1;0,0975;0\r\n2;0,0025000000000000005;0\r\n");
}

// On a terminal the draws show on a progress line, ended before the run ends.
TEST(Base_rates_command, ShowsTheDrawsOnATerminal)
{
    Scratch_folder folder;
    cli::Environment terminal;
    // Progress is shown only when the environment says standard error is a terminal.
    terminal.show_progress = true;
    // The line is first drawn after a quarter of a second: enough draws to
    // outlast it on a fast idle machine too.
    const auto run = Run_cli({"base-rates", "--correlations", folder.Write("plain.csv", Plain), "--simulations",
                              "100000000", "--observed", "1"},
                             terminal);
    ASSERT_EQ(run.status, 0) << run.err;
    // A carriage return shows the line was redrawn in place, and the count is named with the unit
    // "simulations".
    EXPECT_TRUE(Contains(run.err, "\r")) << run.err;
    EXPECT_TRUE(Contains(run.err, "100000000 simulations")) << run.err;
    // Draw pads each line with three spaces and Finish adds the line feed, so the sentence starts
    // on a fresh line.
    EXPECT_TRUE(Contains(run.err, "   \n1 or more of 3 scores below the cut")) << run.err;
    EXPECT_EQ(run.out.substr(0, 8), "j,p,se\r\n");
}

TEST(Base_rates_command, RefusesOptionsThatDoNotFit)
{
    Scratch_folder folder;
    const std::string matrix = folder.Write("plain.csv", Plain);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--tail", "low"}, "--tail: applies to --abnormal deviation only"},
        {{"--cut", "5", "--cut-z", "-2"}, "excludes"},
        {{"--cut", "100"}, "the cut must be a percentage between 0 and 100"},
        {{"--format", "json", "--csv-style", "excel-de"}, "applies to the CSV table only"},
    };
    for (const auto& c : cases) {
        // Each case adds its options to a valid matrix, so the refusal comes from the options
        // alone.
        std::vector<std::string> args = {"base-rates", "--correlations", matrix};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto run = Run_cli(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    }
}

} // namespace

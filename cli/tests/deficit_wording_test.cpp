// talvern-cli deficit --sentences, --labels and --language: the columns go
// in where they belong, every row's words come from its own figures, and a
// failed row leaves them empty.

#include <gtest/gtest.h>

#include "cli_fixture.h"

namespace {

using cli_test::Run_cli;
using cli_test::Scratch_folder;

// The cells of a CSV line; the sentences hold commas, so quotes are honoured.
std::vector<std::string> Cells(const std::string& line)
{
    // Starts with one empty cell, so an empty line gives one empty cell. An unquoted comma opens a
    // new cell, and a quote toggles quoting without being kept. For example, "a,""b""",c gives the
    // cells a,"b" and c.
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        // Inside quotes, a doubled quote adds one quote to the cell, and ++i skips its partner.
        // The bound check keeps a closing quote at the end of the line from reading past it.
        if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"')
            cells.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            cells.emplace_back();
        else
            cells.back() += c;
    }
    return cells;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits only at '\n', so each CR LF line end leaves a '\r' that would otherwise
        // spoil the exact comparisons below.
        if (line.ends_with('\r')) line.pop_back(); // the table ends its lines as the patients' file does
        lines.push_back(line);
    }
    return lines;
}

// The header lists 20 columns, so index 13 is label, 18 is sentence and 19 is error. The row must
// split into exactly 20 cells even though the sentence holds commas.
TEST(Deficit_wording, LabelAfterPctMedianAndSentenceBeforeError)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "id,x\r\np1,60\r\np2,abc\r\n");
    const auto run =
        Run_cli({"deficit", "--control", "100,15,20", "--sentences", "--labels", "aacn", patients});
    // One row computes and one fails ("abc" is not a number), and the status is expected to be 2.
    ASSERT_EQ(run.status, 2) << run.err;
    const auto lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "id,task,covariates,n,df,predicted,s,t,p,pct,pct_lo,pct_hi,pct_median,label,z,z_lo,z_hi,"
                        "extrapolated,sentence,error");
    const auto row = Cells(lines[1]);
    ASSERT_EQ(row.size(), 20u);
    EXPECT_EQ(row[13], "exceptionally low");
    EXPECT_EQ(row[18], "The patient's score (60) was significantly below the controls' (M = 100, SD = 15, n = 20), "
                       "t(19) = -2.60, p = .009 (one-tailed); an estimated 0.9 % of the control population would "
                       "score lower (95 % CI 0.0 % to 4.4 %).");
    EXPECT_EQ(row[19], "");
    const auto failed = Cells(lines[2]);
    ASSERT_EQ(failed.size(), 20u);
    // The failed row keeps all 20 cells, but its label and sentence are empty and only error is
    // filled.
    EXPECT_EQ(failed[13], "");
    EXPECT_EQ(failed[18], "");
    EXPECT_EQ(failed[19], "x is not a number: \"abc\"");
}

TEST(Deficit_wording, GermanWithCovariatesFromNorms)
{
    Scratch_folder folder;
    const auto norms = folder.Write("norms.json", R"({"n": 160, "variables": [
        {"name": "memory", "mean": 41.3, "sd": 13.2}, {"name": "age", "mean": 63.8, "sd": 8.42}],
        "correlations": [[1, -0.58], [-0.58, 1]]})");
    const auto patients = folder.Write("patients.csv", "id,memory,age\np1,20,60\n");
    const auto run = Run_cli({"deficit", "--norms", norms, "--task", "memory", "--covariates", "age", "--labels", "de",
                              "--sentences", "--language", "de", "--format", "json", patients});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("\"label\":\"weit unterdurchschnittlich\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"sentence\":\"Der Wert des Patienten (20) lag signifikant unter dem aus age "
                           "vorhergesagten Wert ("),
              std::string::npos)
        << run.out;
    // With one covariate, t(158) is two below n = 160. Without covariates, n = 20 gave t(19).
    EXPECT_NE(run.out.find("aus n = 160 Kontrollpersonen), t(158) = "), std::string::npos) << run.out;
}

TEST(Deficit_wording, LanguageAloneIsRefused)
{
    Scratch_folder folder;
    const auto patients = folder.Write("patients.csv", "id,x\np1,60\n");
    // --language is given without --sentences or --labels, so it has nothing to act on.
    const auto run = Run_cli({"deficit", "--control", "100,15,20", "--language", "de", patients});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("--language: needs --sentences or --labels"), std::string::npos) << run.err;
    // The refusal happens before any table is written, so stdout stays empty.
    EXPECT_EQ(run.out, "");
}

} // namespace

// The control sample from raw scores: means, standard deviations (n - 1) and
// Pearson's r against a direct computation over the complete rows, with
// missing cells, "NA", "n/a", a text column and columns chosen by name; the
// figures reach the analysis in full.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "cli_fixture.h"
#include "raw_controls.h"

using namespace cli_test;

namespace {

// The figures computed here independently, to check what Read_raw_controls gives.
struct Direct {
    double mX, sX, mY, sY, r;
};

// The textbook formulas over the pairs, written out separately.
Direct Direct_figures(const std::vector<std::pair<double, double>>& pairs)
{
    const double n = static_cast<double>(pairs.size());
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : pairs) {
        sx += x;
        sy += y;
    }
    // The means come first, in a pass of their own, so the second pass can sum deviations from the
    // mean.
    const double mx = sx / n, my = sy / n;
    for (const auto& [x, y] : pairs) {
        sxx += (x - mx) * (x - mx);
        syy += (y - my) * (y - my);
        sxy += (x - mx) * (y - my);
    }
    // The standard deviations divide by n - 1. In r = sxy / sqrt(sxx * syy) the n - 1 factors
    // cancel and so are left out.
    return {mx, std::sqrt(sxx / (n - 1)), my, std::sqrt(syy / (n - 1)), sxy / std::sqrt(sxx * syy)};
}

// Without columns the reader takes its default columns; "controls.csv" is the name that every
// message starts with.
series::Raw_control_sample Read(const std::string& file,
                             std::optional<std::pair<std::string, std::string>> columns = std::nullopt)
{
    std::istringstream in(file);
    series::Raw_controls_options options;
    options.columns = columns;
    return series::Read_raw_controls(in, "controls.csv", options);
}

// The means and standard deviations are held to a relative 1e-12. r lies between -1 and 1, so it
// gets an absolute 1e-12.
void Expect_figures(const series::Raw_control_sample& sample, const Direct& direct)
{
    EXPECT_NEAR(sample.mX, direct.mX, 1e-12 * std::abs(direct.mX));
    EXPECT_NEAR(sample.sX, direct.sX, 1e-12 * direct.sX);
    EXPECT_NEAR(sample.mY, direct.mY, 1e-12 * std::abs(direct.mY));
    EXPECT_NEAR(sample.sY, direct.sY, 1e-12 * direct.sY);
    EXPECT_NEAR(sample.r, direct.r, 1e-12);
}

// Column "name" is text, "age" has a missing cell and "NA", "memory" and
// "naming" are the scores; rows 3 and 5 miss a score.
const std::string Mixed = "name,age,memory,naming,note\n"
                          "A,70,101.5,98,\n"
                          "B,NA,88,91.25,x\n"
                          "C,65,,77,\n"
                          "D,,112,104.5,\n"
                          "E,80,95,NA,\n"
                          "F,72,79.75,85,\n"
                          "G,68,120,111,\n";

TEST(Raw_controls, ColumnsXAndYByDefault)
{
    // The header's "X" matches x in any case, and the name is kept as the header spells it.
    const auto sample = Read("id,X,y\n1,101.5,98\n2,88,91.25\n3,112,104.5\n");
    EXPECT_EQ(sample.x_name, "X");
    EXPECT_EQ(sample.n, 3);
    Expect_figures(sample, Direct_figures({{101.5, 98}, {88, 91.25}, {112, 104.5}}));
}

TEST(Raw_controls, ColumnsByNameInAnyCase)
{
    // The names match in any case and with blanks around them. The five rows A, B, D, F and G
    // count; C misses memory and E has NA in naming. The gaps in age don't count, since that
    // column is not chosen.
    const auto sample = Read(Mixed, std::pair{"MEMORY", " Naming "});
    EXPECT_EQ(sample.x_name, "memory");
    EXPECT_EQ(sample.y_name, "naming");
    EXPECT_EQ(sample.n, 5);
    EXPECT_EQ(sample.dropped, 2);
    Expect_figures(sample, Direct_figures({{101.5, 98}, {88, 91.25}, {112, 104.5}, {79.75, 85}, {120, 111}}));
}

TEST(Raw_controls, MissingTokensDropTheirRows)
{
    // The rows with "n/a" and "NaN" are dropped, leaving three pairs.
    const auto sample = Read("x,y\n1,2\nn/a,3\n2,5\nNaN,.\n4,4\n", std::pair{"x", "y"});
    EXPECT_EQ(sample.n, 3);
    EXPECT_EQ(sample.dropped, 2);
    Expect_figures(sample, Direct_figures({{1, 2}, {2, 5}, {4, 4}}));
}

TEST(Raw_controls, SemicolonFileWithDecimalCommas)
{
    // A UTF-8 byte order mark, semicolons as separators and decimal commas: "1,5" reads as 1.5.
    const auto sample = Read("\xEF\xBB\xBFX;Y\r\n1,5;2\r\n2,25;3,5\r\n4;4,75\r\n");
    EXPECT_EQ(sample.n, 3);
    Expect_figures(sample, Direct_figures({{1.5, 2}, {2.25, 3.5}, {4, 4.75}}));
}

TEST(Raw_controls, TheReportListsTheFiguresWithSixSignificantDigits)
{
    series::Raw_control_sample sample;
    sample.mX = 100.123456789;
    sample.sX = 15;
    sample.mY = -0.000123456789;
    sample.sY = 1234567.89;
    sample.r = 0.5;
    sample.n = 27;
    // Six significant digits: 100.123456789 gives "100.123", and 1234567.89 switches to exponent
    // form, "1.23457e+06".
    const series::Control_texts expected = {"100.123", "15", "-0.000123457", "1.23457e+06", "0.5", "27"};
    EXPECT_EQ(sample.Texts(), expected);
}

TEST(Raw_controls, FilesThatCannotServe)
{
    struct Case {
        std::string name, file;
        std::optional<std::pair<std::string, std::string>> columns;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"empty", "", std::nullopt, "controls.csv:1:1: empty file; a header row is required"},
        {"no y column", "name,x\nA,1\nB,2\n", std::nullopt,
         "controls.csv:1: no column \"y\"; the header has \"name\", \"x\"; give the two columns with --columns X,Y"},
        {"unknown name", "x,y\n1,2\n", std::pair{"x", "z"}, "controls.csv:1: no column \"z\"; the header has \"x\", \"y\""},
        {"a text in a chosen column", "x,y\n1,2\n3,-\n", std::nullopt, "controls.csv:3:2: y is not a number: \"-\""},
        {"a row longer than the header", "x,y\n1,2\n3,4,5\n", std::nullopt,
         "controls.csv:3: the row has 3 fields, the header 2 (a decimal comma in a comma-separated file?)"},
        {"the same column twice", "x,y\n1,2\n", std::pair{"x", "X"},
         "controls.csv:1: the X and Y columns are the same column, \"x\""},
        {"the same column twice after a sep line", "sep=,\nx,y\n1,2\n", std::pair{"x", "X"},
         "controls.csv:2: the X and Y columns are the same column, \"x\""},
        {"two columns of one name", "y,Gedächtnis,x,GEDÄCHTNIS\n1,2,3,4\n", std::pair{"gedächtnis", "y"},
         "controls.csv:1: the header names the column \"gedächtnis\" twice, as field 2 \"Gedächtnis\" and field 4 "
         "\"GEDÄCHTNIS\"; rename one of them so that it is clear which one is meant"},
        {"one complete row", "x,y\n1,2\n3,\n", std::nullopt,
         "controls.csv: 1 complete rows; the standard deviations need at least two"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Every case must throw Input_error, and the whole message is compared.
            Read(c.file, c.columns);
            ADD_FAILURE() << "no error";
        } catch (const series::Input_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(Raw_controls, TheProgramSaysHowManyRowsItDropped)
{
    Scratch_folder folder;
    const auto run = Run_cli({"--controls", folder.Write("controls.csv", Mixed), "--columns", "memory,naming",
                              folder.Write("patients.csv", "x,y\n90,100\n")});
    EXPECT_EQ(run.status, cli::Exit_all_computed) << run.err;
    // The same five controls and two dropped rows as when the Mixed file is read directly.
    EXPECT_NE(run.err.find("controls.csv: 5 controls from the columns \"memory\" and \"naming\"; 2 rows dropped for "
                           "a missing value"),
              std::string::npos)
        << run.err;
}

} // namespace

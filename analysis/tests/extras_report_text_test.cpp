// The extras block line by line, with fixed figures under both decimal
// separators, the calibrated prior with its rejection warning, and the
// worked example's figures at the default seed.

#include <gtest/gtest.h>

#include <cctype>
#include <limits>
#include <utility>

#include "bayesian_tests.h"
#include "extras_report_text.h"
#include "recorder.h"

namespace {

using analysis::Bayesian_deficit;
using analysis::Bayesian_difference;
using analysis::Interval_estimate;

// Figures of the worked example's size, with values exact in binary where a
// rounding decision would otherwise depend on the last bit.
const Interval_estimate Zcc_x{-2.6666666666666665, -3.5712, -1.7436};
const Interval_estimate Zcc_y{0, -0.4383, 0.4383};
// Fields in the order the report prints them: p, the percentage with its limits, the Z-CC limits,
// draws and seed. 0.0001234 shows as 0.000123, and -1.71875 shows as -1.719.
const Bayesian_deficit Deficit_x{0.0075, {0.75, 0.0001234, 4.296875}, -3.6, -1.71875, 100000, 314159265};
const Bayesian_deficit Deficit_y{0.5, {50, 33.25, 66.75}, -0.4375, 0.4375, 100000, 314159265};

// tries equals draws, so the standard prior prints no rejection warning.
Bayesian_difference Difference(analysis::Prior prior)
{
    Bayesian_difference d;
    d.p = 0.0125;
    d.pct = {0.625, 0.0009765625, 3.5};
    d.zdcc = {-2.6666666666666665, -3.8125, -1.5};
    d.draws = 100000;
    d.tries = 100000;
    d.seed = 314159265;
    d.prior = prior;
    return d;
}

// The full block under a decimal comma. The difference's lower Z-DCC limit, -3.8125, is exact in
// binary and prints as -3,812.
const std::vector<std::string> Expected_comma = {
    "",
    " EFFEKTSTÄRKEN UND BAYES-VERFAHREN:",
    " Effektstärke Z-CC im Test X = -2,667 (95% CI = -3,571 to -1,744)",
    " Effektstärke Z-CC im Test Y = 0,000 (95% CI = -0,438 to 0,438)",
    " ",
    " Bayesianischer Test auf ein Defizit im Test X:",
    " Ergebnis: p(einseitig) = 0,00750",
    " Geschätzter Prozentsatz der Kontrollgruppe die ein niedrigeres Testergebnis erzielt als der Patient",
    " im Test X = 0,750000% (95% CI = 0,000123% to 4,296875%)",
    " Kredibilitätsintervall für Z-CC im Test X (95% CI = -3,600 to -1,719)",
    " ",
    " Bayesianischer Test auf ein Defizit im Test Y:",
    " Ergebnis: p(einseitig) = 0,50000",
    " Geschätzter Prozentsatz der Kontrollgruppe die ein niedrigeres Testergebnis erzielt als der Patient",
    " im Test Y = 50,000000% (95% CI = 33,250000% to 66,750000%)",
    " Kredibilitätsintervall für Z-CC im Test Y (95% CI = -0,438 to 0,438)",
    " ",
    " Bayesianischer standardisierter Differenztest (Standard-Prior):",
    " Ergebnis: p(zweiseitig) = 0,01250",
    " Z-DCC = -2,667 (95% CI = -3,812 to -1,500)",
    " Geschätzter Prozentsatz der Kontrollgruppe die eine höhere Diskrepanz aufzeigt als die des Patienten =",
    " 0,625000% (95% CI = 0,000977% to 3,500000%)",
    " ",
    " Bayes-Verfahren mit 100000 Ziehungen, Startwert 314159265.",
};

// The size is asserted first, so the indexed loop never runs past either vector; failures name the
// line counting from 1.
void Expect_lines(const std::vector<std::string>& lines, const std::vector<std::string>& expected)
{
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

// The decimal commas, not the comma after a word.
std::string With_point(std::string line)
{
    // Only commas followed by a digit change: "-2,667" becomes "-2.667", but the comma in
    // "Ziehungen, Startwert" stays. The bound i + 1 < size keeps line[i + 1] inside the string.
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (line[i] == ',' && std::isdigit(static_cast<unsigned char>(line[i + 1]))) line[i] = '.';
    return line;
}

TEST(ExtrasReportText, LinesUnderBothSeparators)
{
    auto difference = Difference(analysis::Prior::standard);
    {
        // Each recorder sets the decimal separator the lines are printed with; the inner scope
        // ends the comma recorder before the point recorder starts.
        platform::Recorder recorder(',');
        Expect_lines(analysis::Extras_report_lines({Zcc_x, Zcc_y, Deficit_x, Deficit_y, difference}), Expected_comma);
    }
    platform::Recorder recorder('.');
    std::vector<std::string> expected_point;
    for (const auto& line : Expected_comma) expected_point.push_back(With_point(line));
    Expect_lines(analysis::Extras_report_lines({Zcc_x, Zcc_y, Deficit_x, Deficit_y, difference}), expected_point);
}

TEST(ExtrasReportText, CalibratedPriorAndItsRejectionWarning)
{
    platform::Recorder recorder('.');
    auto difference = Difference(analysis::Prior::calibrated);
    difference.draws = 3;
    difference.tries = 100000;
    difference.tries_exhausted = true;
    auto lines = analysis::Extras_report_lines({Zcc_x, Zcc_y, Deficit_x, Deficit_y, difference});
    // The calibrated prior adds one warning line: the heading at index 17 names the prior, and the
    // warning follows the percentage lines at index 22.
    ASSERT_EQ(lines.size(), Expected_comma.size() + 1);
    EXPECT_EQ(lines[17], " Bayesianischer standardisierter Differenztest (kalibrierter Prior):");
    EXPECT_EQ(lines[22], " Achtung: Nach 100000 Versuchen wurden nur 3 Ziehungen angenommen.");
}

// A run whose draws were all rejected says so instead of printing nan.
TEST(ExtrasReportText, NoDrawKeptIsSaidInWords)
{
    platform::Recorder recorder('.');
    auto difference = Difference(analysis::Prior::calibrated);
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    difference.draws = 0;
    difference.tries = 100000;
    difference.tries_exhausted = true;
    difference.p = None;
    difference.pct = {None, None, None};
    difference.zdcc = {-2.6666666666666665, None, None};
    auto lines = analysis::Extras_report_lines({Zcc_x, Zcc_y, Deficit_x, Deficit_y, difference});
    // Index 18 states the result in words, and Z-DCC loses its interval. The two percentage lines
    // are dropped and the warning is added: 24 - 2 + 1 = 23 lines.
    ASSERT_EQ(lines.size(), Expected_comma.size() - 1);
    EXPECT_EQ(lines[18], " Ergebnis: Keine Ziehung wurde angenommen; der Test liefert kein Ergebnis.");
    EXPECT_EQ(lines[19], " Z-DCC = -2.667");
    EXPECT_EQ(lines[20], " Achtung: Nach 100000 Versuchen wurden nur 0 Ziehungen angenommen.");
    for (const auto& line : lines) EXPECT_EQ(line.find("nan"), std::string::npos) << line;
}

// The figures of the worked example (a patient 40 points below the mean on
// X, at the mean on Y, 20 controls, r = 0.5) at the default seed and number
// of draws: they change only if the draws or their order change.
TEST(ExtrasReportText, WorkedExampleAtTheDefaultSeed)
{
    platform::Recorder recorder('.');
    // X and Y draw from separate streams, with default options, so the figures depend only on the
    // default seed and number of draws.
    auto x = analysis::Bayesian_deficit_test(100, 15, 20, 60, {}, analysis::Draw_stream::deficit_x);
    auto y = analysis::Bayesian_deficit_test(100, 15, 20, 100, {}, analysis::Draw_stream::deficit_y);
    auto d = analysis::Bayesian_difference_test(100, 15, 100, 15, 0.5, 20, 60, 100);
    // The Z-CC figures are the fixed ones above; only the Bayesian lines are checked against
    // expected values.
    auto lines = analysis::Extras_report_lines({Zcc_x, Zcc_y, x, y, d});
    const std::vector<std::pair<size_t, std::string>> expected = {
        {6, " Ergebnis: p(einseitig) = 0.00866"},
        {8, " im Test X = 0.866336% (95% CI = 0.015649% to 4.298386%)"},
        {9, " Kredibilitätsintervall für Z-CC im Test X (95% CI = -3.604 to -1.717)"},
        {12, " Ergebnis: p(einseitig) = 0.49975"},
        {14, " im Test Y = 50.025488% (95% CI = 33.053878% to 66.956830%)"},
        {15, " Kredibilitätsintervall für Z-CC im Test Y (95% CI = -0.438 to 0.439)"},
        {18, " Ergebnis: p(zweiseitig) = 0.01745"},
        {19, " Z-DCC = -2.667 (95% CI = -3.824 to -1.657)"},
        {21, " 0.872464% (95% CI = 0.006569% to 4.876447%)"},
    };
    // The standard prior accepts its draws here, so the block keeps the layout of Expected_comma,
    // with no warning line.
    ASSERT_EQ(lines.size(), Expected_comma.size());
    for (const auto& [index, line] : expected) EXPECT_EQ(lines[index], line) << "line " << index + 1;
}

} // namespace

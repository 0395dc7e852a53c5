// Reading the eight fields: first bad field only, its one warning, the
// values handed on when all are good.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>

#include "analysis.h"
#include "recorder.h"
#include "worksheet_fixture.h"

using analysis_test::Captions;
using analysis_test::Worked_example;
using Kind = platform::Recorded_event::Kind;

namespace {

// Each expected warning is built from these texts, so they must match the shown messages character
// for character, including the blank at the end of the correlation text.
const std::string Empty_text = "Es wurden keine Daten in diesem Feld eingegeben.";
const std::string Not_a_number = "Bitte geben Sie nur numerische Daten ein.";
const std::string Std_dev_text = "Le deviazioni standard devono avere un valore positivo.";
const std::string Correlation_text = "Die Korrelation muß zwischen -1.0 und +1.0 liegen. ";
const std::string Sample_text = "Der Stichprobenumfangswert muss eine Ganzzahl größer als 2 sein.";

// Field numbers run from 1, hence Captions[field - 1]. The empty-field warning puts two carriage
// returns before the caption and names no typed text. The text and range warnings put one carriage
// return there and follow the caption with the value.
std::string Empty_warning(int field) { return "EINGABE FEHLER\r\r(  " + Captions[field - 1] + "  )\r\r" + Empty_text; }
// The refused text is echoed as typed, for example "1,5" or "2O". The numeric-only explanation
// follows after two carriage returns.
std::string Text_warning(int field, const std::string& text)
{
    return "EINGABE FEHLER\r(  " + Captions[field - 1] + "  " + text + "  )\r\r" + Not_a_number;
}
// The quoted value is the reading to three decimals, not the typed text: "0", "   " and "-" all
// quote as "0.000", and "3.5" as "3.500". A single carriage return precedes the explanation.
std::string Range_warning(int field, const std::string& quoted, const std::string& explanation)
{
    return "EINGABE FEHLER\r(  " + Captions[field - 1] + "  " + quoted + "  )\r" + explanation;
}

// The changes overlay the worked example; failed_field is the 1-based number of the first field
// refused, and warning is the only event expected.
struct Bad_input_case {
    const char* name;
    std::map<int, std::string> changes; // field number -> text, over the worked example
    int failed_field;
    std::string warning;
};

class Bad_input : public testing::TestWithParam<Bad_input_case> {};

TEST_P(Bad_input, StopsAtTheFirstBadFieldWithItsOneWarning)
{
    auto texts = Worked_example;
    // Map keys are 1-based field numbers, so field - 1 indexes the eight texts.
    for (const auto& [field, text] : GetParam().changes) texts[field - 1] = text;
    platform::Recorder recorder;
    auto checked = analysis::Read_and_check(texts, Captions);
    EXPECT_EQ(checked.failed_field, GetParam().failed_field);
    // Comparing the whole event list proves a second bad field, as in the two-change cases, adds
    // no warning of its own.
    EXPECT_EQ(recorder.events, (std::vector<platform::Recorded_event>{{Kind::Warning, GetParam().warning}}));
}

// The quiet reading of the control figures, for the samples drawn ahead,
// refuses what the checks refuse in fields 1 to 6, and warns of nothing.
TEST_P(Bad_input, QuietControlSampleRefusesTheSameControlFiguresSilently)
{
    auto texts = Worked_example;
    for (const auto& [field, text] : GetParam().changes) texts[field - 1] = text;
    platform::Recorder recorder;
    // Only the first six texts are passed, so the control figures are present exactly when the
    // failing field is 7 or 8. For example, empty_score_y (field 8) gives a value, and sample_two
    // (field 6) gives none.
    const auto control = analysis::Quiet_control_sample({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    EXPECT_EQ(control.has_value(), GetParam().failed_field > 6);
    EXPECT_TRUE(recorder.events.empty());
}

// With every field blank, field 1 is reported, since reading stops at the lowest-numbered bad
// field.
std::map<int, std::string> All_empty()
{
    std::map<int, std::string> m;
    for (int f = 1; f <= 8; ++f) m[f] = "";
    return m;
}

// The two-change cases fix the order. In the first, field 2 (std dev 0) is reported over field 5
// (correlation 2). In the second, field 3's text fault wins over field 4's range fault.
INSTANTIATE_TEST_SUITE_P(
    Fields, Bad_input,
    testing::Values(
        Bad_input_case{"all_empty", All_empty(), 1, Empty_warning(1)},
        Bad_input_case{"empty_score_y", {{8, ""}}, 8, Empty_warning(8)},
        Bad_input_case{"bad_correlation_and_bad_std_dev", {{5, "2"}, {2, "0"}}, 2, Range_warning(2, "0.000", Std_dev_text)},
        Bad_input_case{"text_before_range_fault", {{3, "1,5"}, {4, "-2"}}, 3, Text_warning(3, "1,5")},
        Bad_input_case{"std_dev_x_zero", {{2, "0"}}, 2, Range_warning(2, "0.000", Std_dev_text)},
        Bad_input_case{"std_dev_y_negative", {{4, "-2"}}, 4, Range_warning(4, "-2.000", Std_dev_text)},
        Bad_input_case{"std_dev_blanks_only", {{2, "   "}}, 2, Range_warning(2, "0.000", Std_dev_text)},
        Bad_input_case{"std_dev_lone_minus", {{4, "-"}}, 4, Range_warning(4, "0.000", Std_dev_text)},
        Bad_input_case{"std_dev_not_a_number", {{2, "1.2.3"}}, 2, Text_warning(2, "1.2.3")},
        Bad_input_case{"correlation_one", {{5, "1"}}, 5, Range_warning(5, "1.000", Correlation_text)},
        Bad_input_case{"correlation_minus_one", {{5, "-1"}}, 5, Range_warning(5, "-1.000", Correlation_text)},
        Bad_input_case{"sample_two", {{6, "2"}}, 6, Range_warning(6, "2.000", Sample_text)},
        Bad_input_case{"sample_fraction", {{6, "3.5"}}, 6, Range_warning(6, "3.500", Sample_text)},
        Bad_input_case{"sample_lone_point", {{6, "."}}, 6, Range_warning(6, "0.000", Sample_text)},
        Bad_input_case{"sample_not_a_number", {{6, "2O"}}, 6, Text_warning(6, "2O")},
        Bad_input_case{"score_x_plus_sign", {{7, "+3"}}, 7, Text_warning(7, "+3")},
        Bad_input_case{"score_y_exponent", {{8, "1e3"}}, 8, Text_warning(8, "1e3")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Read_and_check, HandsOnAllEightValuesWhenEveryFieldIsGood)
{
    platform::Recorder recorder;
    // Blanks alone read as 0 (mean Y), a lone "-" as 0 (score X), and "- 7" as -7. A sample size
    // of "3.0" becomes n = 3.
    auto checked = analysis::Read_and_check({"-12.5", ".5", "   ", "2.50", "-.99", "3.0", "-", "- 7"}, Captions);
    ASSERT_EQ(checked.failed_field, 0);
    EXPECT_TRUE(recorder.events.empty());
    const auto& in = checked.inputs.control;
    EXPECT_EQ(in.mX, -12.5);
    EXPECT_EQ(in.sX, 0.5);
    EXPECT_EQ(in.mY, 0);
    EXPECT_EQ(in.sY, 2.5);
    EXPECT_EQ(in.r, -0.99);
    EXPECT_EQ(in.sample_size, 3.0);
    EXPECT_EQ(in.n, 3);
    EXPECT_EQ(checked.inputs.patient.x, 0);
    EXPECT_EQ(checked.inputs.patient.y, -7);
}

// The samples drawn ahead are kept by the exact bits of n and r, so the
// quiet reading must give the run's figures bit for bit.
TEST(Read_and_check, QuietControlSampleReadsTheControlFiguresAsTheRunDoes)
{
    // Whichever of these sets the run refuses, the quiet reading must refuse too; for those it
    // accepts, every figure is compared.
    const std::array<std::array<std::string, 8>, 3> cases = {
        {Worked_example,
         {"-12.5", ".5", "   ", "2.50", "-.99", "3.0", "0", "0"},
         {" 1 00", "0.1", "-0", "1e0", "-0.", "999999", "0", "0"}}};
    platform::Recorder recorder;
    for (const auto& texts : cases) {
        const auto quiet = analysis::Quiet_control_sample({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
        const auto checked = analysis::Read_and_check(texts, Captions);
        if (checked.failed_field != 0) {
            EXPECT_FALSE(quiet) << texts[0];
            continue;
        }
        ASSERT_TRUE(quiet) << texts[0];
        const auto& run = checked.inputs.control;
        // Comparing bits rather than values tells -0 from +0, so "-0" and "-0." must give the same
        // signed zero in both readings.
        const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
        EXPECT_EQ(bits(quiet->mX), bits(run.mX));
        EXPECT_EQ(bits(quiet->sX), bits(run.sX));
        EXPECT_EQ(bits(quiet->mY), bits(run.mY));
        EXPECT_EQ(bits(quiet->sY), bits(run.sY));
        EXPECT_EQ(bits(quiet->r), bits(run.r));
        EXPECT_EQ(bits(quiet->sample_size), bits(run.sample_size));
        EXPECT_EQ(quiet->n, run.n);
    }
}

TEST(Read_and_check, AcceptsTheEdgesOfTheRanges)
{
    platform::Recorder recorder;
    // ±0.99 passes where ±1 is refused; "." reads as 0.
    for (const char* r : {"0.99", "-0.99", "0", "."}) {
        auto texts = Worked_example;
        texts[4] = r;
        EXPECT_EQ(analysis::Read_and_check(texts, Captions).failed_field, 0) << r;
    }
    // 3 is the smallest sample accepted (2 is refused), and 999999 comes through as the integer n.
    for (const char* n : {"3", "999999"}) {
        auto texts = Worked_example;
        texts[5] = n;
        EXPECT_EQ(analysis::Read_and_check(texts, Captions).inputs.control.n, std::stoi(n));
    }
    EXPECT_TRUE(recorder.events.empty());
}

} // namespace

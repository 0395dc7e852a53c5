// The keystroke filter, the length limit, the field conversion and the range
// checks, read back through the recorder as the user would have seen them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Raruzid_Izivid_Oravuv.h"
#include "recorder.h"

using namespace Raruzid_Izivid_Oravuv;
using Kind = platform::Recorded_event::Kind;

namespace {

// The caption passed to every conversion and range check. The expected warnings embed it verbatim
// after "(  ", so changing it changes every expected text below.
const std::string Label = "Korrelation zwischen Test X und Y der normativen Gruppe:";
// The closing part of the non-numeric warning: after the quoted text come two blanks and a
// parenthesis, then two carriage returns before the instruction line.
const std::string Not_a_number_tail = "  )\r\rBitte geben Sie nur numerische Daten ein.";

// One accepted text with the exact double it must give. The name becomes the test's suffix through
// the instantiation's lambda, so it must be a unique identifier.
struct Conversion_case {
    const char* name;
    std::string text;
    double value;
};

class Conversion : public testing::TestWithParam<Conversion_case> {};

TEST_P(Conversion, GivesTheNumberWithoutWarning)
{
    platform::Recorder recorder;
    Input_error = true; // a good text clears a previous fault
    double value = Read_field_value(GetParam().text, Label);
    EXPECT_FALSE(Input_error);
    EXPECT_EQ(value, GetParam().value);
    // EXPECT_EQ alone cannot catch this, because -0 == 0 is true; texts such as "-" and "-." come
    // out as zero and must not carry the sign.
    EXPECT_FALSE(std::signbit(value) && value == 0) << "zero must not read as -0";
    EXPECT_TRUE(recorder.events.empty());
}

// These cases show what the conversion tolerates. Blanks are skipped anywhere, a lone point or
// minus counts as zero, and a minus followed by a blank still negates: "- 2" gives -2.
INSTANTIATE_TEST_SUITE_P(
    Texts, Conversion,
    testing::Values(Conversion_case{"decimal", "12.5", 12.5}, Conversion_case{"negative", "-3", -3},
                    Conversion_case{"inner_blank", "4 2", 42}, Conversion_case{"leading_zeros", "007", 7},
                    Conversion_case{"leading_point", ".5", 0.5}, Conversion_case{"trailing_point", "5.", 5},
                    Conversion_case{"blanks_only", "   ", 0}, Conversion_case{"lone_point", ".", 0},
                    Conversion_case{"lone_minus", "-", 0}, Conversion_case{"minus_point", "-.", 0},
                    Conversion_case{"one_tenth", "0.1", 0.1}, Conversion_case{"six_nines", "999999", 999999},
                    Conversion_case{"smallest_typed", ".00001", 0.00001},
                    Conversion_case{"three_fraction_digits", "-1.125", -1.125},
                    Conversion_case{"blank_after_minus", "- 2", -2}),
    [](const auto& info) { return std::string(info.param.name); });

// A text the conversion must reject, each with exactly one warning quoting it.
struct Bad_text_case {
    const char* name;
    std::string text;
};

class Bad_text : public testing::TestWithParam<Bad_text_case> {};

TEST_P(Bad_text, WarnsOnceQuotingLabelAndText)
{
    platform::Recorder recorder;
    Read_field_value(GetParam().text, Label);
    EXPECT_TRUE(Input_error);
    // ASSERT rather than EXPECT, so that events[0] is never read when nothing was recorded.
    ASSERT_EQ(recorder.events.size(), 1u);
    // A single carriage return follows EINGABE FEHLER here, while the empty-field warning has two.
    EXPECT_EQ(recorder.events[0], (platform::Recorded_event{
                                      Kind::Warning, "EINGABE FEHLER\r(  " + Label + "  " + GetParam().text + Not_a_number_tail}));
}

// A minus is allowed only as the first character, so " -3" fails where "- 2" passes. The 400 nines
// stand for about 10^400, beyond the double range, and must be refused rather than read as
// infinity.
INSTANTIATE_TEST_SUITE_P(Texts, Bad_text,
                         testing::Values(Bad_text_case{"two_points", "1.2.3"}, Bad_text_case{"trailing_minus", "3-"},
                                         Bad_text_case{"plus", "+3"}, Bad_text_case{"comma", "1,5"},
                                         Bad_text_case{"exponent", "1e3"}, Bad_text_case{"double_minus", "--1"},
                                         Bad_text_case{"tab", "\t"}, Bad_text_case{"minus_after_blank", " -3"},
                                         Bad_text_case{"umlaut", "4ä"},
                                         Bad_text_case{"overflowing_digits", std::string(400, '9')}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Read_field_value, EmptyTextQuotesTheLabelAlone)
{
    platform::Recorder recorder;
    // An empty text gives 0 and sets the flag, but its message quotes only the label, with no text
    // between it and the parenthesis.
    EXPECT_EQ(Read_field_value("", Label), 0);
    EXPECT_TRUE(Input_error);
    EXPECT_EQ(recorder.Texts(Kind::Warning),
              std::vector<std::string>{"EINGABE FEHLER\r\r(  " + Label + "  )\r\rEs wurden keine Daten in diesem Feld eingegeben."});
    // The flag stays until the next conversion, which clears it.
    Read_field_value("1", Label);
    EXPECT_FALSE(Input_error);
}

TEST(Read_field_value, BuildsFractionsDigitByDigit)
{
    // 1 + 2/10 + 3/100: the digit-by-digit sum, which need not be the double
    // nearest to 1.23 that a library conversion would give.
    platform::Recorder recorder;
    // The expected value is grouped left to right. The exact equality holds only if the conversion
    // adds the digits in that order.
    EXPECT_EQ(Read_field_value("1.23", Label), (1.0 + 2 / 10.0) + 3 / 100.0);
    // Here the sum and the nearest double differ, so a library conversion
    // would show.
    const double digit_sum = (99.0 + 9 / 10.0) + 9 / 100.0;
    // This guards the test itself: if the digit sum equalled 99.99, the next check could not tell
    // the two ways of converting apart.
    ASSERT_NE(digit_sum, 99.99);
    EXPECT_EQ(Read_field_value("99.99", Label), digit_sum);
}

TEST(Filter_numeric_key, LetsThroughWhatANumberNeeds)
{
    platform::Recorder recorder;
    // Digits, minus and point, plus the control codes 8, 9 and 13, come back unchanged and
    // silently. Tab (9) passes the filter, yet the conversion rejects "\t".
    for (char32_t key : {U'0', U'5', U'9', U'-', U'.', char32_t(8), char32_t(9), char32_t(13)})
        EXPECT_EQ(Filter_numeric_key(key), key) << static_cast<int>(key);
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Filter_numeric_key, DropsEverythingElseWithBeepAndWarning)
{
    // Blank and comma too: the conversion would ignore the one and reject
    // the other, but the filter keeps both out.
    for (char32_t key : {U' ', U',', U'+', U'a', U'E', U'ä', char32_t(3), char32_t(22), char32_t(27)}) {
        // A fresh recorder for each key, so that each dropped key is seen to give exactly one beep
        // and then one warning, in that order.
        platform::Recorder recorder;
        EXPECT_EQ(Filter_numeric_key(key), char32_t(0)) << static_cast<int>(key);
        EXPECT_EQ(recorder.events, (std::vector<platform::Recorded_event>{
                                       {Kind::Beep, ""},
                                       {Kind::Warning, "EINGABE FEHLER\r\rBitte geben Sie nur numerische Daten ein."}}));
    }
}

TEST(Limit_input_length, KeepsSixCharactersAfterBeepAndWarning)
{
    platform::Recorder recorder;
    // Seven characters are cut to the first six. The beep comes before the warning.
    EXPECT_EQ(Limit_input_length("1234567"), "123456");
    EXPECT_EQ(recorder.events, (std::vector<platform::Recorded_event>{
                                   {Kind::Beep, ""}, {Kind::Warning, "Maximum length of input is 6 characters."}}));
    // Characters, not bytes: a pasted umlaut is never cut in half.
    EXPECT_EQ(Limit_input_length("1äääää2345"), "1äääää");
}

// One value for a range check. Check is the function under test and accepted its expected answer;
// quoted and explanation are the warning's parts, left empty when the value is accepted.
struct Range_case {
    const char* name;
    std::function<bool(const std::string&, double)> check;
    double value;
    bool accepted;
    std::string quoted;      // the value as the warning shows it
    std::string explanation; // the warning's last line
};

const std::string Std_dev_text = "Le deviazioni standard devono avere un valore positivo.";
// The trailing blank is part of the message, and the expected warning must match it exactly.
const std::string Correlation_text = "Die Korrelation muß zwischen -1.0 und +1.0 liegen. ";
const std::string Sample_text = "Der Stichprobenumfangswert muss eine Ganzzahl größer als 2 sein.";

class Range_check : public testing::TestWithParam<Range_case> {};

TEST_P(Range_check, AcceptsOrWarnsWithTheValue)
{
    const auto& c = GetParam();
    platform::Recorder recorder;
    // A refusal gives one warning, quoting the value with three decimals between the label and a
    // closing parenthesis.
    EXPECT_EQ(c.check(Label, c.value), c.accepted);
    if (c.accepted)
        EXPECT_TRUE(recorder.events.empty());
    else
        EXPECT_EQ(recorder.Texts(Kind::Warning),
                  std::vector<std::string>{"EINGABE FEHLER\r(  " + Label + "  " + c.quoted + "  )\r" + c.explanation});
}

// Standard deviations must be above zero, and correlations strictly between -1 and 1. Sample sizes
// must be whole and above 2, so 2.5 and 3.25 fail, and so does 3e9 though it is whole. The -1e30
// quote shows the double's exact decimal digits.
INSTANTIATE_TEST_SUITE_P(
    Values, Range_check,
    testing::Values(Range_case{"std_dev_zero", Check_std_dev, 0, false, "0.000", Std_dev_text},
                    Range_case{"std_dev_negative", Check_std_dev, -2, false, "-2.000", Std_dev_text},
                    Range_case{"std_dev_small", Check_std_dev, 0.01, true, "", ""},
                    Range_case{"correlation_minus_one", Check_correlation, -1, false, "-1.000", Correlation_text},
                    Range_case{"correlation_one", Check_correlation, 1, false, "1.000", Correlation_text},
                    Range_case{"correlation_zero", Check_correlation, 0, true, "", ""},
                    Range_case{"correlation_high", Check_correlation, 0.99, true, "", ""},
                    Range_case{"correlation_low", Check_correlation, -0.99, true, "", ""},
                    Range_case{"sample_three", Check_sample_size, 3, true, "", ""},
                    Range_case{"sample_largest_typed", Check_sample_size, 999999, true, "", ""},
                    Range_case{"sample_two", Check_sample_size, 2, false, "2.000", Sample_text},
                    Range_case{"sample_zero", Check_sample_size, 0, false, "0.000", Sample_text},
                    Range_case{"sample_negative", Check_sample_size, -5, false, "-5.000", Sample_text},
                    Range_case{"sample_half", Check_sample_size, 2.5, false, "2.500", Sample_text},
                    Range_case{"sample_quarter", Check_sample_size, 3.25, false, "3.250", Sample_text},
                    Range_case{"sample_beyond_32_bits", Check_sample_size, 3e9, false, "3000000000.000", Sample_text},
                    Range_case{"sample_huge_negative", Check_sample_size, -1e30, false,
                               "-1000000000000000019884624838656.000", Sample_text}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Range_check, QuotesTheValueWithTheUsersSeparator)
{
    // The recorder is built with a comma, and the warning's quote follows it: -0.5 shows as
    // -0,500.
    platform::Recorder recorder(',');
    Check_std_dev(Label, -0.5);
    EXPECT_EQ(recorder.Texts(Kind::Warning),
              std::vector<std::string>{"EINGABE FEHLER\r(  " + Label + "  -0,500  )\r" + Std_dev_text});
}

} // namespace

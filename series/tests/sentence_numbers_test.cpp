/*
 * Checks how the number formatters print figures in sentences, in English and in German. Each
 * entry of the case table pairs a formatter with a value and the two texts it must give. One
 * parameterized test runs every entry in both languages, and each entry's own name becomes its
 * test's name.
 */
#include <string>

#include <gtest/gtest.h>

#include "sentence_numbers.h"

namespace {

using series::Language;

// One formatter call, with the text expected for each language from the same value.
struct Number_case {
    const char* name;
    std::string (*format)(double, Language);
    double value;
    const char* en;
    const char* de;
};

// Fixes two decimals so that Decimal fits the table's formatter pointer, which takes only a value
// and a language.
std::string T(double value, Language language) { return series::Decimal(value, 2, language); }

const Number_case Cases[] = {
    {"t_negative", T, -2.6020, "-2.60", "-2,60"},
    {"t_rounding_to_zero_loses_its_sign", T, -0.004, "0.00", "0,00"},
    {"score_whole", series::Score, 100, "100", "100"},
    {"score_trailing_zero_dropped", series::Score, 85.50, "85.5", "85,5"},
    {"score_two_decimals_at_most", series::Score, 100.3333, "100.33", "100,33"},
    {"score_small_negative_is_zero", series::Score, -0.001, "0", "0"},
    {"p_no_leading_zero_in_english", series::P_text, 0.00866, "p = .009", "p = 0,009"},
    {"p_below_a_thousandth", series::P_text, 0.000999, "p < .001", "p < 0,001"},
    {"p_a_thousandth", series::P_text, 0.001, "p = .001", "p = 0,001"},
    {"p_rounding_to_one", series::P_text, 0.9996, "p > .999", "p > 0,999"},
    {"p_one", series::P_text, 1, "p = 1.000", "p = 1,000"},
    {"percent_one_decimal", series::Percent_text, 4.4123, "4.4 %", "4,4 %"},
    {"level_whole", series::Level_text, 0.95, "95 %", "95 %"},
    {"level_with_decimal", series::Level_text, 0.999, "99.9 %", "99,9 %"},
};

class Sentence_number_test : public testing::TestWithParam<Number_case> {};

TEST_P(Sentence_number_test, PrintsAsJournalsDo)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.format(c.value, Language::en), c.en);
    EXPECT_EQ(c.format(c.value, Language::de), c.de);
}

// Test names come from each case's name, so these must stay unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Figures, Sentence_number_test, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<Number_case>& info) { return std::string(info.param.name); });

} // namespace

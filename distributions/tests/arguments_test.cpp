// Tolerance comparisons, number texts and the argument checks.

#include "argument_error_matchers.h"
#include "distrib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace distrib;
using distrib_test::Raises_argument_error;

// Same_value compares by absolute difference. 1 and 1 + 4e-12 differ by 4e-12, which is inside the
// tolerance; 1 + 6e-12 is outside it, so the cut-off lies between the two.
TEST(Same_value, AbsoluteToleranceOf5e12)
{
    EXPECT_TRUE(Same_value(1, 1 + 4e-12L));
    EXPECT_FALSE(Same_value(1, 1 + 6e-12L));
    // Absolute, not relative: large values must agree to the same 5e-12.
    EXPECT_FALSE(Same_value(1e6L, 1e6L + 1e-9L));
    EXPECT_TRUE(Same_value(-3, -3));
}

// Is_whole accepts a value close to an integer: 3 + 1e-13 counts, 3 + 1e-11 does not. 2147483646
// passes but 2147483647 fails, so the bound lies between them, and infinity is rejected rather
// than taken as whole.
TEST(Is_whole, WithinToleranceOfAnIntegerBelowTheBound)
{
    EXPECT_TRUE(Is_whole(3 + 1e-13L));
    EXPECT_TRUE(Is_whole(-7));
    EXPECT_FALSE(Is_whole(3.5L));
    EXPECT_FALSE(Is_whole(3 + 1e-11L));
    EXPECT_FALSE(Is_whole(2147483647));
    EXPECT_TRUE(Is_whole(2147483646));
    EXPECT_FALSE(Is_whole(std::numeric_limits<Extended>::infinity()));
}

// The name becomes the test suffix through the lambda at the end of the instantiation; value is
// what gets formatted, and text is the exact string expected back.
struct Number_text_case {
    const char* name;
    Extended value;
    const char* text;
};

class Number_text_point : public testing::TestWithParam<Number_text_case> {};

TEST_P(Number_text_point, TwelveDecimalsAtMostWithoutTrailingZeros)
{
    // The separator is set first because other tests here switch it to ',', and a case run after
    // them would otherwise format with that.
    Set_decimal_separator('.');
    EXPECT_EQ(Number_text(GetParam().value), GetParam().text);
}

// Rounding is to twelve decimals. 2/3 ends in 667, and both -0.0 and -1e-15 print "0" with no
// sign. 1/8192 sits exactly halfway at the twelfth decimal and rounds away from zero for either
// sign, while a value 1e-20 below it rounds down.
INSTANTIATE_TEST_SUITE_P(
    Values, Number_text_point,
    testing::Values(Number_text_case{"upper_bound", 2147483647.0L, "2147483647"},
                    Number_text_case{"lower_bound", -2147483647.0L, "-2147483647"},
                    Number_text_case{"zero", 0, "0"},
                    Number_text_case{"negative_zero", -0.0L, "0"},
                    Number_text_case{"rounds_to_zero", -1e-15L, "0"},
                    Number_text_case{"half", 0.5L, "0.5"},
                    Number_text_case{"two_thirds_rounded_up", 2.0L / 3.0L, "0.666666666667"},
                    Number_text_case{"one", 1, "1"},
                    Number_text_case{"tiny_kept", 1e-12L, "0.000000000001"},
                    Number_text_case{"negative_fraction", -1.25L, "-1.25"},
                    // 1/8192 = 0.0001220703125 exactly: halfway, rounded away from zero.
                    Number_text_case{"exact_half_rounds_up", 1.0L / 8192, "0.000122070313"},
                    Number_text_case{"exact_half_rounds_away_from_zero", -1.0L / 8192, "-0.000122070313"},
                    Number_text_case{"exact_half_above_one", 5 + 1.0L / 8192, "5.000122070313"},
                    Number_text_case{"just_below_half_rounds_down", 1.0L / 8192 - 1e-20L, "0.000122070312"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Number_text, UsesTheChosenDecimalSeparator)
{
    Set_decimal_separator(',');
    EXPECT_EQ(Number_text(0.5L), "0,5");
    EXPECT_EQ(Number_text(2), "2");
    // Put back to '.' so later tests start from it again; Decimal_separator reads back the current
    // choice.
    Set_decimal_separator('.');
    EXPECT_EQ(Decimal_separator(), '.');
}

TEST(Message_text, NoTextForTheCheckIdentifiers)
{
    // These check identifiers have no stored text; the message they carry is supplied when they
    // are raised, as the bound text in Range_check shows.
    for (int identifier : {1301, 1302, 1303, 1304, 1305, 1315, 1361, 1362, 1363}) EXPECT_EQ(Message_text(identifier), "");
    EXPECT_NE(Message_text(Quantile_not_bracketed), "");
    EXPECT_NE(Message_text(Iteration_limit_reached), "");
}

TEST(Raise_if, RaisesWithAnEmptyMessageOnlyWhenTheConditionHolds)
{
    // Raise_if returns true when it does not raise; with a true condition it raises with the
    // identifier and an empty message.
    EXPECT_TRUE(Raise_if(false, 1362));
    EXPECT_TRUE(Raises_argument_error([] { Raise_if(true, 1362); }, 1362, ""));
}

// Each identifier selects its comparison; the message is the bound.
struct Range_case {
    const char* name;
    int identifier;
    Extended value;
    Extended bound;
    bool fails;
};

class Range_check : public testing::TestWithParam<Range_case> {};

TEST_P(Range_check, ComparisonChosenByIdentifier)
{
    Set_decimal_separator('.');
    const Range_case& c = GetParam();
    // On failure the message must equal Number_text(bound), for example 0.25 gives "0.25", so it
    // follows the current decimal separator.
    if (c.fails)
        EXPECT_TRUE(Raises_argument_error([&] { Raise_if_out_of_range(c.identifier, c.value, c.bound); }, c.identifier,
                                          Number_text(c.bound)));
    else
        EXPECT_TRUE(Raise_if_out_of_range(c.identifier, c.value, c.bound));
}

// The cases treat 1301, 1305 and 1309 as failing unless the value is above the bound, and 1302,
// 1306 and 1310 as failing only below it. 1303, 1307 and 1311 fail at or above the bound, 1315
// fails only above it, and 1304 and 1361 never raise.
INSTANTIATE_TEST_SUITE_P(
    Identifiers, Range_check,
    testing::Values(Range_case{"lower_1301_equal_fails", 1301, 0, 0, true},
                    Range_case{"lower_1301_above_passes", 1301, 1e-30L, 0, false},
                    Range_case{"lower_1305_below_fails", 1305, -1, 0, true},
                    Range_case{"lower_1309_equal_fails", 1309, 2.5L, 2.5L, true},
                    Range_case{"below_1302_equal_passes", 1302, 0, 0, false},
                    Range_case{"below_1302_below_fails", 1302, -0.1L, 0, true},
                    Range_case{"below_1306_below_fails", 1306, -1, 0, true},
                    Range_case{"below_1310_equal_passes", 1310, 3, 3, false},
                    Range_case{"upper_1303_equal_fails", 1303, 2147483647, 2147483647, true},
                    Range_case{"upper_1307_below_passes", 1307, 2147483646, 2147483647, false},
                    Range_case{"upper_1311_above_fails", 1311, 4, 3, true},
                    Range_case{"above_1315_equal_passes", 1315, 1, 1, false},
                    Range_case{"above_1315_above_fails", 1315, 1.5L, 1, true},
                    Range_case{"fraction_bound_text", 1303, 1, 0.25L, true},
                    Range_case{"unknown_1304_never", 1304, -1e9L, 1e9L, false},
                    Range_case{"unknown_1361_never", 1361, 5, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Raise_if_out_of_range, BoundTextUsesTheDecimalSeparator)
{
    Set_decimal_separator(',');
    EXPECT_TRUE(Raises_argument_error([] { Raise_if_out_of_range(1303, 1, 0.5L); }, 1303, "0,5"));
    Set_decimal_separator('.');
}

TEST(Raise_if_out_of_range, NotANumberIsAnInvalidOperation)
{
    const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
    // A NaN value ends in EInvalid_operation, not in an EArgumentError for the identifier.
    EXPECT_THROW(Raise_if_out_of_range(1301, nan, 0), EInvalid_operation);
}

// The arithmetic exceptions carry fixed messages and derive from EMath_error; EArgumentError
// derives from std::runtime_error, so a handler for either base catches them.
TEST(Arithmetic_faults, CarryTheirMessagesAndShareABase)
{
    EXPECT_STREQ(EInvalid_operation().what(), "Invalid floating point operation");
    EXPECT_STREQ(EDivision_by_zero().what(), "Floating point division by zero");
    EXPECT_STREQ(EOverflow().what(), "Floating point overflow");
    EXPECT_THROW(throw EOverflow(), EMath_error);
    EXPECT_THROW(throw EArgumentError(1, "x"), std::runtime_error);
}

} // namespace

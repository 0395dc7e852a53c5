// The decimal separator both programs take from the environment: the locale's
// name decides, whether or not that locale is generated on the machine.

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "locale_separator.h"

namespace {

// One locale name and the separator expected for it; label becomes the test's name through the
// generator below, so it may hold only letters, digits and underscores.
struct Name_case {
    const char* label;
    const char* name;
    char separator;
};

class Separator_of_name : public testing::TestWithParam<Name_case> {};

TEST_P(Separator_of_name, follows_language_and_territory)
{
    // The name is streamed on failure so that the report shows which locale name failed.
    EXPECT_EQ(platform::Decimal_separator_of_locale(GetParam().name), GetParam().separator) << GetParam().name;
}

// The cases show that territory can overrule language (de_CH and de_LI give '.', en_DE gives ','),
// that encoding and @ suffixes, hyphens and letter case do not matter, and that C, POSIX, empty
// and unknown names fall back to '.'.
INSTANTIATE_TEST_SUITE_P(
    Names, Separator_of_name,
    testing::Values(Name_case{"german", "de_DE.UTF-8", ','}, Name_case{"austrian", "de_AT.UTF-8", ','},
                    Name_case{"austrian_euro", "de_AT@euro", ','}, Name_case{"german_bare", "de", ','},
                    Name_case{"swiss_german", "de_CH.UTF-8", '.'}, Name_case{"liechtenstein", "de_LI", '.'},
                    Name_case{"swiss_italian", "it_CH.UTF-8", '.'}, Name_case{"italian", "it_IT", ','},
                    Name_case{"english_us", "en_US.UTF-8", '.'}, Name_case{"english_germany", "en_DE.UTF-8", ','},
                    Name_case{"french", "fr_FR.ISO-8859-1", ','}, Name_case{"mexican", "es_MX.UTF-8", '.'},
                    Name_case{"hyphen", "de-AT", ','}, Name_case{"upper_and_lower_case", "DE_at.utf8", ','},
                    Name_case{"serbian_latin_script", "sr_Latn_RS", ','},
                    Name_case{"arabic_mark_falls_back", "ar_EG.UTF-8", '.'}, Name_case{"c", "C", '.'},
                    Name_case{"c_utf8", "C.UTF-8", '.'}, Name_case{"posix", "POSIX", '.'},
                    Name_case{"empty", "", '.'}, Name_case{"unknown", "xx_YY", '.'}),
    [](const testing::TestParamInfo<Name_case>& info) { return std::string(info.param.label); });

// Sets or removes one variable for the lifetime of the object.
class Scoped_variable {
public:
    // Only the pointer to name is kept, so it must outlive the object; the string literals used
    // here do. A null value unsets the variable.
    Scoped_variable(const char* name, const char* value) : name(name)
    {
        // The old value is copied now, because setenv may invalidate the pointer getenv returned.
        if (const char* old = std::getenv(name)) previous = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Puts back the earlier value, or removes the variable when there was none before.
    ~Scoped_variable()
    {
        if (previous)
            ::setenv(name, previous->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

struct Environment_case {
    const char* label;
    const char* lc_all;
    const char* lc_numeric;
    const char* lang;
    char separator;
};

class Separator_of_environment : public testing::TestWithParam<Environment_case> {};

TEST_P(Separator_of_environment, takes_the_first_variable_set)
{
    const auto& c = GetParam();
    // All three variables are set or cleared for each case, so the machine's own environment
    // cannot leak in; they are restored in reverse order on leaving.
    Scoped_variable all("LC_ALL", c.lc_all), numeric("LC_NUMERIC", c.lc_numeric), lang("LANG", c.lang);
    EXPECT_EQ(platform::Environment_decimal_separator(), c.separator);
}

// LC_ALL wins over LC_NUMERIC, which wins over LANG; an empty value counts as unset, so
// "empty_values_are_unset" reaches LANG and gets ','.
INSTANTIATE_TEST_SUITE_P(
    Variables, Separator_of_environment,
    testing::Values(Environment_case{"lc_all_first", "en_US.UTF-8", "de_DE.UTF-8", "de_DE.UTF-8", '.'},
                    Environment_case{"lc_numeric_before_lang", nullptr, "de_AT.UTF-8", "en_US.UTF-8", ','},
                    Environment_case{"lang_alone", nullptr, nullptr, "de_AT.UTF-8", ','},
                    Environment_case{"empty_values_are_unset", "", "", "de_DE.UTF-8", ','},
                    Environment_case{"nothing_set", nullptr, nullptr, nullptr, '.'}),
    [](const testing::TestParamInfo<Environment_case>& info) { return std::string(info.param.label); });

} // namespace

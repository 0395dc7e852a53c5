#pragma once
// One rule for the decimal separator of the desktop program and of the
// command-line program's reports: the numeric locale's name is taken from the
// environment (LC_ALL, then LC_NUMERIC, then LANG; "C" when none is set) and
// its language and territory decide, from the common locale data, whether
// numbers take a comma or a point. Whether that locale is generated on the
// machine does not matter, so both programs agree everywhere: de_DE, de_AT
// and the other German locales give a comma (except de_CH and de_LI), C,
// POSIX and English a point.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The separator for a locale name such as "de_AT.UTF-8", "sr_RS@latin" or
// "C": ',' or '.'; a name the data do not know gives the point.
char Decimal_separator_of_locale(std::string_view name);
// The numeric locale's name as the environment sets it.
std::string Numeric_locale_name();
// Decimal_separator_of_locale(Numeric_locale_name()).
char Environment_decimal_separator();

} // namespace platform

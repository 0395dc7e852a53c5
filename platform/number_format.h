#pragma once
// Numbers as the report and the warnings print them: printf's fixed-point
// notation with the decimal separator of the user's regional settings.

#include <string>

namespace platform {

// value in "%1.<decimals>f" notation, with sep as the decimal separator.
std::string Format_fixed(double value, int decimals, char sep);
// The same with the current host's decimal separator.
std::string Fixed(double value, int decimals);

} // namespace platform

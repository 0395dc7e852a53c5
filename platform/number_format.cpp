#include "number_format.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "host.h"

namespace platform {

std::string Format_fixed(double value, int decimals, char sep)
{
    // The largest double needs 309 integer digits; with a sign, a point and at
    // most 20 decimals the buffer always holds the whole text.
    std::array<char, 352> buffer{};
    int places = std::clamp(decimals, 0, 20);
    int size = std::snprintf(buffer.data(), buffer.size(), "%1.*f", places, value);
    // snprintf follows the C locale, which the program never changes, so the
    // point it writes is the one to replace.
    std::string text(buffer.data(), static_cast<size_t>(std::clamp(size, 0, static_cast<int>(buffer.size()) - 1)));
    for (char& c : text)
        if (c == '.') c = sep;
    return text;
}

std::string Fixed(double value, int decimals) { return Format_fixed(value, decimals, Current_host().Decimal_separator()); }

} // namespace platform

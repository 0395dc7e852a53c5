#include "number_format.h"

#include <cstdio>
#include <vector>

#include "host.h"

namespace platform {

std::string Format_fixed(double value, int decimals, char sep)
{
    // snprintf follows the C locale, which the program never changes, so the
    // point it writes is the one to replace.
    int size = std::snprintf(nullptr, 0, "%1.*f", decimals, value);
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), "%1.*f", decimals, value);
    std::string text(buffer.data(), static_cast<size_t>(size));
    for (char& c : text)
        if (c == '.') c = sep;
    return text;
}

std::string Fixed(double value, int decimals) { return Format_fixed(value, decimals, Current_host().Decimal_separator()); }

} // namespace platform

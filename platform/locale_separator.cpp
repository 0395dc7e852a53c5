#include "locale_separator.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

// The languages whose numbers take a decimal comma in the common locale data
// (the data the desktop toolkit carries), and the territories where a
// language's usual separator is not the one used. Separators outside ASCII
// (the Arabic decimal mark, for one) count as the point, which is what the
// report falls back to.
constexpr std::string_view Comma_languages[] = {
    "af", "agq", "ast", "az", "bas", "be", "bg", "br", "bs", "ca", "cs", "da", "de", "dsb", "dua", "dyo", "el",
    "eo", "es", "et", "eu", "ewo", "ff", "fi", "fo", "fr", "fur", "fy", "gl", "hr", "hsb", "hu", "hy", "ia",
    "id", "is", "it", "jgo", "jv", "ka", "kab", "kea", "kgp", "kk", "kkj", "kl", "km", "ksf", "ksh", "ku", "ky",
    "lb", "ln", "lo", "lt", "lu", "lv", "mgh", "mk", "mua", "nb", "nds", "nl", "nmg", "nn", "nnh", "os", "pl",
    "pt", "rn", "ro", "ru", "rw", "sah", "sc", "se", "seh", "sg", "shi", "sk", "sl", "smn", "sq", "sr", "su",
    "sv", "tg", "tk", "tr", "tt", "tzm", "uk", "uz", "vi", "wae", "wo", "yav", "yrl", "zgh",
};

struct Territory_rule {
    std::string_view language;
    std::string_view territory;
    char separator;
};

constexpr Territory_rule Territory_rules[] = {
    {"ar", "DZ", ','}, {"ar", "LY", ','}, {"ar", "MA", ','}, {"ar", "TN", ','}, {"az", "IR", '.'},
    {"de", "CH", '.'}, {"de", "LI", '.'}, {"en", "AT", ','}, {"en", "BE", ','}, {"en", "DE", ','},
    {"en", "DK", ','}, {"en", "FI", ','}, {"en", "NL", ','}, {"en", "SE", ','}, {"en", "SI", ','},
    {"en", "ZA", ','}, {"es", "419", '.'}, {"es", "BR", '.'}, {"es", "BZ", '.'}, {"es", "CU", '.'},
    {"es", "DO", '.'}, {"es", "GT", '.'}, {"es", "HN", '.'}, {"es", "MX", '.'}, {"es", "NI", '.'},
    {"es", "PA", '.'}, {"es", "PE", '.'}, {"es", "PR", '.'}, {"es", "SV", '.'}, {"es", "US", '.'},
    {"it", "CH", '.'}, {"ms", "BN", ','}, {"ms", "ID", ','}, {"qu", "BO", ','}, {"sw", "CD", ','},
    {"uz", "AF", '.'},
};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string Upper(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

char Decimal_separator_of_locale(std::string_view name)
{
    // language[_territory][.codeset][@modifier]; a script may stand between
    // language and territory, and a hyphen may stand for the underscore.
    name = name.substr(0, name.find_first_of(".@"));
    std::vector<std::string_view> parts;
    while (!name.empty()) {
        const size_t end = std::min(name.find_first_of("_-"), name.size());
        parts.push_back(name.substr(0, end));
        name.remove_prefix(std::min(end + 1, name.size()));
    }
    if (parts.empty()) return '.';
    const std::string language = Lower(parts[0]);
    std::string territory;
    for (size_t i = 1; i < parts.size(); ++i)
        if (parts[i].size() != 4) { // a four-letter part names the script
            territory = Upper(parts[i]);
            break;
        }
    for (const auto& rule : Territory_rules)
        if (rule.language == language && rule.territory == territory) return rule.separator;
    const bool comma = std::find(std::begin(Comma_languages), std::end(Comma_languages), language) != std::end(Comma_languages);
    return comma ? ',' : '.';
}

std::string Numeric_locale_name()
{
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return "C";
}

char Environment_decimal_separator() { return Decimal_separator_of_locale(Numeric_locale_name()); }

} // namespace platform

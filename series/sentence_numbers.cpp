/*
 * Turns a double into the text the result sentences print. Decimal rounds through
 * platform::Format_fixed with the language's separator and removes the minus from a figure that
 * rounded to zero. The other functions start from Decimal and then trim zeros, drop the English
 * leading zero, or add a comparison or a percent sign.
 */
#include "sentence_numbers.h"

#include <algorithm>

#include "number_format.h"

namespace series {

namespace {

char Separator(Language language) { return language == Language::de ? ',' : '.'; }

// "-0.00" says a sign the rounded figure no longer has.
std::string Without_negative_zero(std::string text)
{
    // The rest holds no digit from 1 to 9 only when every digit rounded to zero: "-0.00" loses its
    // sign, while "-0.01" keeps it.
    if (text.starts_with('-') && std::all_of(text.begin() + 1, text.end(), [](char c) { return c < '1' || c > '9'; }))
        text.erase(0, 1);
    return text;
}

std::string Trimmed(std::string text, char separator)
{
    if (text.find(separator) == std::string::npos) return text;
    while (text.ends_with('0')) text.pop_back();
    if (text.ends_with(separator)) text.pop_back();
    return text;
}

} // namespace

std::string Decimal(double value, int decimals, Language language)
{
    return Without_negative_zero(platform::Format_fixed(value, decimals, Separator(language)));
}

std::string Score(double value, Language language)
{
    return Trimmed(Decimal(value, 2, language), Separator(language));
}

std::string Proportion(double value, int decimals, Language language)
{
    std::string text = Decimal(value, decimals, language);
    if (language == Language::en && text.starts_with("0.")) text.erase(0, 1);
    return text;
}

std::string P_text(double p, Language language)
{
    if (p < 0.001) return "p < " + Proportion(0.001, 3, language);
    // Example: p = 0.9996 rounds to "1.000" at 3 places, so it is written "p > .999". A p of
    // exactly 1 fails p < 1 and prints "p = 1.000".
    if (p < 1 && Decimal(p, 3, language).starts_with('1')) return "p > " + Proportion(0.999, 3, language);
    return "p = " + Proportion(p, 3, language);
}

std::string Percent_text(double percent, Language language) { return Decimal(percent, 1, language) + " %"; }

std::string Level_text(double level, Language language)
{
    // Example: a level of 0.95 gives "95.0", trimmed to "95 %"; a level of 0.975 keeps "97.5 %".
    return Trimmed(Decimal(100 * level, 1, language), Separator(language)) + " %";
}

} // namespace series

#pragma once
// Figures as the result sentences print them, in English or German. Both
// languages round alike, the way journals report: 2 decimals for t and
// standardized effects, 3 for p (below .001 as "< .001"), 1 for
// percentages, scores and means to at most 2 decimals with trailing zeros
// dropped. English writes a decimal point and no leading zero where a value
// cannot exceed 1 (p, alpha, power: ".009"); German writes the decimal comma
// with its leading zero ("0,009"), as the program's German report prints its
// numbers; where figures are listed German separates them by semicolons
// (sentence_parts.h). Rounding is printf's, as the report's. A minus sign is "-", and a
// figure that rounds to zero carries none.

#include <string>

namespace series {

enum class Language { de, en };

// value rounded to decimals places.
std::string Decimal(double value, int decimals, Language language);
// A score, mean or standard deviation: at most 2 decimals, no trailing zeros.
std::string Score(double value, Language language);
// A proportion (p, alpha, power) to decimals places: ".009" or "0,009".
std::string Proportion(double value, int decimals, Language language);
// "p = .009", "p < .001"; a p that rounds to 1 is "p > .999".
std::string P_text(double p, Language language);
// "0.9 %" or "0,9 %".
std::string Percent_text(double percent, Language language);
// A level as a percentage, at most one decimal: "95 %".
std::string Level_text(double level, Language language);

} // namespace series

/*
 * Small builders for the parts of result sentences. They take figures from T_figures and format
 * them through sentence_numbers.h.
 */
#include "sentence_parts.h"

#include <cmath>

namespace series::sentence {

// A NaN or infinite t or p means there is no test to report.
bool Has_test(const T_figures& test) { return std::isfinite(test.t) && std::isfinite(test.p); }

bool All_finite(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

bool Two_tailed(analysis::Alternative alternative) { return alternative == analysis::Alternative::two_sided; }

bool Speaks_of_below(analysis::Alternative alternative, double t)
{
    // When two-sided, the sign of t decides the side; a t of 0 counts as above.
    if (alternative == analysis::Alternative::two_sided) return t < 0;
    return alternative == analysis::Alternative::less;
}

std::string Tail(bool two_tailed, Language language)
{
    if (language == Language::de) return two_tailed ? "zweiseitig" : "einseitig";
    return two_tailed ? "two-tailed" : "one-tailed";
}

std::string Figure_separator(Language language) { return language == Language::de ? "; " : ", "; }

std::string T_and_p(const T_figures& test, Language language)
{
    return "t(" + std::to_string(test.df) + ") = " + Decimal(test.t, 2, language) + Figure_separator(language) +
           P_text(test.p, language);
}

std::string Listed(const std::vector<std::string>& names, Language language)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // " and " goes before the last name and ", " before the others. A single name stands
        // alone, and an empty list gives "".
        if (i > 0) text += i + 1 == names.size() ? (language == Language::de ? " und " : " and ") : ", ";
        text += names[i];
    }
    return text;
}

std::string Alpha_text(double alpha, Language language)
{
    std::string text = Proportion(alpha, 3, language);
    // .050 is written .05, as the level is usually quoted.
    while (text.ends_with('0')) text.pop_back();
    return "\u03b1 = " + text;
}

} // namespace series::sentence

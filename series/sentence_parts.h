#pragma once
// Pieces the result sentences share: a test's figures, its tail, the side
// a sentence speaks of, lists of names.

#include <initializer_list>
#include <string>
#include <vector>

#include "alternative.h"
#include "result_sentences.h"

namespace series::sentence {

bool Has_test(const T_figures& test);
bool All_finite(std::initializer_list<double> values);
bool Two_tailed(analysis::Alternative alternative);
// The side the sentence speaks of: below for less, above for greater, and
// the side of t when two-tailed.
bool Speaks_of_below(analysis::Alternative alternative, double t);
// "one-tailed" / "einseitig".
std::string Tail(bool two_tailed, Language language);
// What separates figures in a list: ", " in English, "; " in German,
// where the comma is the decimal separator ("M = 100,5; SD = 15").
std::string Figure_separator(Language language);
// "t(19) = -2.60, p = .009" / "t(19) = -2,60; p = 0,009".
std::string T_and_p(const T_figures& test, Language language);
// "age", "age and education", "age, education and sex".
std::string Listed(const std::vector<std::string>& names, Language language);
// "α = .05" / "α = 0,05".
std::string Alpha_text(double alpha, Language language);

} // namespace series::sentence

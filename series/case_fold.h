#pragma once
// Letters compared without regard to case, for every script a European
// user's column names are written in: Unicode's simple case folding (the
// one-to-one mappings, statuses C and S of its case-folding data) for Basic
// Latin, Latin-1 Supplement, Latin Extended-A, -B and Additional, Greek,
// Cyrillic and its supplement, and the Kelvin, Ångström and Ohm signs.
// Simple folding maps "ẞ" to "ß" and "Σ", "σ", "ς" alike, but never one
// letter to two: "STRASSE" does not match "Straße", just as a user's two
// spellings are two names. Other code points are kept as they are. The
// texts are UTF-8; bytes that are not are kept too.

#include <string>
#include <string_view>

namespace series {

// The code point's simple case fold.
char32_t Simple_case_fold(char32_t code_point);

// The text with each code point folded.
std::string Case_folded(std::string_view text);

} // namespace series

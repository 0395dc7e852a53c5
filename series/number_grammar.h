#pragma once
// How a cell of a data file is read as a number, for every reader of the
// command-line program (patients, raw controls): what counts as missing,
// which texts are numbers, and which are refused because they could mean two
// different numbers.
//
// A number is: an optional sign, digits with at most one decimal separator
// (at least one digit), and an optional exponent (e or E, an optional sign,
// digits). Nothing else: no blanks inside, no thousands separators, no
// "inf". Blanks and tabs around the cell do not count.
//
// The decimal separator is a point in a comma-separated file. In a file
// separated by semicolons or tabs, where spreadsheets write decimal commas,
// both are read unless the user chose one; a cell that reads differently
// under the two conventions (one separator followed by exactly three digits,
// after one to three leading digits: "1.250" is 1.25 or 1250) is then
// refused as ambiguous. A cell holding both a point and a comma ("1.000,5")
// is always refused.

#include <string>
#include <string_view>

namespace series {

enum class Decimal_mark {
    point,
    comma,
    either, // not chosen: a point or a comma, ambiguous cells refused
};

// The decimal mark a file of this separator is read with when the user chose
// none: a point in a comma file, either otherwise.
Decimal_mark Default_decimal_mark(char separator);

struct Number_cell {
    enum class Kind { number, missing, refused };
    Kind kind = Kind::missing;
    double value = 0;
    // number: the cell as the analysis reads it (point decimal, no plus
    // sign, no blanks); missing: the token as written ("" for an empty cell).
    std::string text;
    // refused: why, as the end of a sentence that begins with the field's
    // name ("is not a number: ...").
    std::string reason;
};

// The missing-value tokens: an empty cell, "NA", ".", "n/a", "NaN", and
// Excel's error cells "#NV" and "#N/A" (any case), blanks around them
// allowed.
bool Is_missing_token(std::string_view trimmed_cell);

// Reads one cell.
Number_cell Read_number_cell(std::string_view cell, Decimal_mark mark);

} // namespace series

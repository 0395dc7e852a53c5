/*
 * Reads one data cell as a number, a missing value or a refusal with its reason. Read_number_cell
 * trims the cell and checks it against the missing tokens. It then scans sign, digits and exponent
 * by hand, counting the digits on each side of the separator; these counts decide whether the
 * file's decimal mark allows the cell or finds it ambiguous. Only a cell that passes is rewritten
 * with a point and converted by from_chars.
 */
#include "number_grammar.h"

#include <charconv>
#include <cmath>

#include "cell_text.h"
#include "message_text.h"

namespace series {

namespace {

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

Number_cell Refused(std::string_view cell, const std::string& why)
{
    Number_cell refused;
    refused.kind = Number_cell::Kind::refused;
    refused.reason = "is not a number: " + Quoted_cell(cell) + (why.empty() ? "" : " " + why);
    return refused;
}

} // namespace

// A ',' separator gives point; ';', a tab or any other separator gives either.
Decimal_mark Default_decimal_mark(char separator)
{
    return separator == ',' ? Decimal_mark::point : Decimal_mark::either;
}

bool Is_missing_token(std::string_view trimmed_cell)
{
    const std::string lower = Lower_case(trimmed_cell);
    // "#NV" and "#N/A": the error cell of a failed lookup, as German and
    // English Excel export it, stands for a value that is not there.
    return lower.empty() || lower == "na" || lower == "." || lower == "n/a" || lower == "nan" || lower == "#nv" ||
           lower == "#n/a";
}

Number_cell Read_number_cell(std::string_view cell, Decimal_mark mark)
{
    const std::string_view text = Trim_blanks(cell);
    if (Is_missing_token(text)) {
        Number_cell missing;
        missing.text = std::string(text);
        return missing;
    }
    size_t i = 0;
    // The cell cannot be empty here, since an empty cell is a missing token, so text[0] exists.
    if (text[i] == '+' || text[i] == '-') ++i;
    size_t digits_before = 0, digits_after = 0, separators = 0;
    bool points = false, commas = false, leading_zero = false;
    for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
        const char c = text[i];
        if (Is_digit(c)) {
            // Set from the first digit before any separator only: "0.125" and "-0.500" have a
            // leading zero, and a leading zero rules out a thousands separator below.
            if (separators == 0 && digits_before == 0) leading_zero = c == '0';
            (separators == 0 ? digits_before : digits_after) += 1;
        } else if (c == '.' || c == ',') {
            ++separators;
            (c == '.' ? points : commas) = true;
        } else if (c == ' ' || c == '\t') {
            return Refused(text, "(a blank inside)");
        } else {
            return Refused(text, "");
        }
    }
    // A sign or separator with no digit, as "-" or "+,", is no number.
    if (digits_before + digits_after == 0) return Refused(text, "");
    const bool exponent = i < text.size();
    if (exponent) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
        const size_t first_digit = j;
        while (j < text.size() && Is_digit(text[j])) ++j;
        // The exponent needs a digit and must end the cell: "1e", "1e+" and "1e5x" are refused.
        if (j == first_digit || j != text.size()) return Refused(text, "");
    }
    if (points && commas) return Refused(text, "(both a point and a comma; write it without thousands separators)");
    if (separators > 1) return Refused(text, "(more than one decimal separator)");
    if (commas && mark == Decimal_mark::point)
        return Refused(text, "(a decimal comma; give --decimal comma if the file has decimal commas)");
    if (points && mark == Decimal_mark::comma)
        return Refused(text, "(a point, but --decimal comma was given; write numbers without thousands separators)");
    // Refused only where both readings are numbers that differ: "1.250" is 1.25 or 1250, while
    // "0.250" (leading zero), "1.25" (two digits after), "1250.5" (four before) and "1.250e2"
    // (exponent) pass.
    if (separators == 1 && mark == Decimal_mark::either && !exponent && digits_before >= 1 && digits_before <= 3 &&
        !leading_zero && digits_after == 3) {
        Number_cell ambiguous;
        ambiguous.kind = Number_cell::Kind::refused;
        ambiguous.reason = "is ambiguous: " + Quoted_cell(text) +
                           " may be a decimal number or a whole number with a thousands separator; give "
                           "--decimal point or --decimal comma";
        return ambiguous;
    }

    Number_cell number;
    number.kind = Number_cell::Kind::number;
    number.text.reserve(text.size());
    // from_chars takes no plus sign, so it is dropped, and a comma becomes the point it reads.
    for (const char c : text.substr(text.front() == '+' ? 1 : 0)) number.text += c == ',' ? '.' : c;
    const char* end = number.text.data() + number.text.size();
    const auto result = std::from_chars(number.text.data(), end, number.value, std::chars_format::general);
    // A text such as "1e400" is out of range and gets its own reason.
    if (result.ec == std::errc::result_out_of_range || !std::isfinite(number.value))
        return Refused(text, "(beyond the range of numbers)");
    if (result.ec != std::errc() || result.ptr != end) return Refused(text, "");
    return number;
}

} // namespace series

#pragma once
// Numbers between the files and the analysis: a cell read in full (any
// digits, an exponent) and doubles written back as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace series {

// The number of a whole text in the C locale's notation (digits, a point,
// an exponent; no blanks, no sign other than a leading minus), or nothing
// when the text is not such a number or is not finite.
std::optional<double> Parse_number(std::string_view text);

// A whole number in plain decimal digits (no sign, blank or prefix) that
// fits 64 bits, or nothing. The options' counts and seeds are read so, since
// the C library would also take "-1", octal and hexadecimal and wrap what
// overflows.
std::optional<std::uint64_t> Parse_whole_number(std::string_view text);

// The compute command's field conversion for the command line. A text the
// worksheet reads (digits, one point, a leading minus, blanks) goes through
// the worksheet's own conversion, so that the figures equal the desktop's;
// any other number (an exponent, a long text) is read in full. A text that is
// no number gets the worksheet's warning naming label.
double Read_field_number(const std::string& text, const std::string& label);

// The shortest text that reads back as the same double (point decimals);
// the empty text for a value that is not finite.
std::string Shortest_text(double value);
// The same text appended to text, without a string of its own.
void Append_shortest_text(std::string& text, double value);

// At most six significant digits, as a control figure computed from raw
// scores is handed to the analysis.
std::string Six_digit_text(double value);

} // namespace series

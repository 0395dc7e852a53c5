#pragma once
// Texts from a data file as messages on standard error show them: quoted,
// control characters (an escape sequence, a line break) written as \xNN so
// that a cell cannot move the cursor or recolour the terminal, and long
// cells cut short.

#include <string>
#include <string_view>

namespace series {

// The text with every byte below 0x20 and 0x7F written as \xNN; a backslash
// stays as it is.
std::string Escaped(std::string_view text);

// The cell in double quotes, escaped, at most about 40 characters.
std::string Quoted_cell(std::string_view text);

} // namespace series

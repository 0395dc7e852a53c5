#pragma once
// The floating-point overloads of std::to_chars and std::from_chars that the
// C++ library of the WebAssembly toolchain lacks (its <charconv> has only the
// integer ones). The command-line code writes table numbers with them, so the
// page's tables must come out as the native program's: the shortest digits
// that read back as the same double, in fixed or scientific form, whichever is
// shorter (fixed on a tie), the exponent with at least two digits; and reads
// numbers with the same grammar and range errors. Force-included into the
// page's build only; the native build uses the real library.

#include <charconv>
#include <system_error>

namespace std {

to_chars_result to_chars(char* first, char* last, double value);
to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision);
from_chars_result from_chars(const char* first, const char* last, double& value,
                             chars_format format = chars_format::general);

} // namespace std

#pragma once
// UTF-8, the encoding of every text inside the program, decoded into code
// points for the printer's layout and the single-byte result files.

#include <string>

namespace platform {

// The code points of text; a byte sequence that is not valid UTF-8 gives one
// U+FFFD per offending byte, so that nothing is silently dropped.
std::u32string Decode_utf8(const std::string& text);
// One code point as UTF-8.
std::string Encode_utf8(char32_t code_point);

} // namespace platform

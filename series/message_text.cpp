/*
 * Makes file text fit for messages: Escaped writes control bytes as \xNN, and Quoted_cell quotes
 * and escapes a cell, cutting one longer than 40 bytes.
 */
#include "message_text.h"

#include <cstdio>

namespace series {

std::string Escaped(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass through unchanged, so UTF-8 text is kept.
        if (byte < 0x20 || byte == 0x7F) {
            char code[5];
            // Four characters and the terminator fill code[5] exactly.
            std::snprintf(code, sizeof code, "\\x%02X", byte);
            shown += code;
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string Quoted_cell(std::string_view text)
{
    // The limit counts bytes, not characters.
    constexpr size_t Longest = 40;
    std::string quoted = "\"";
    if (text.size() <= Longest) return quoted.append(Escaped(text)).append("\"");
    // Cut at a character's first byte, so the message stays valid UTF-8.
    size_t end = Longest;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // The cut moves back over continuation bytes (10xxxxxx) to a character's first byte; "..."
    // marks the cut.
    return quoted.append(Escaped(text.substr(0, end))).append("...\"");
}

} // namespace series

/*
 * Converts between UTF-8 bytes and code points: Decode_utf8 reads a sequence's length from its
 * lead byte, gathers the continuation bytes and rejects overlong, surrogate and out-of-range
 * values, while Encode_utf8 writes one code point back.
 */
#include "utf8.h"

namespace platform {

namespace {
constexpr char32_t Replacement_character = 0xFFFD;

bool Is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }
} // namespace

std::u32string Decode_utf8(const std::string& text)
{
    std::u32string result;
    // Each byte yields at most one code point, so text.size() is always enough room.
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        // length stays 0 for a stray continuation byte or a lead byte from 0xF8 up, which makes
        // the check below fail.
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1F;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0F;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        // A sequence cut short by the end of the text fails here, and the loop stops at the first
        // byte that is not a continuation.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            valid = Is_continuation(byte);
            code = (code << 6) | (byte & 0x3F);
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
        if (valid && length > 1)
            valid = code >= minimum && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
        // On failure only the lead byte is consumed, so the next byte is decoded afresh: "a\xE4z"
        // gives a, U+FFFD, z, and the overlong C0 80 gives two U+FFFD.
        if (valid) {
            result.push_back(code);
            i += length;
        } else {
            result.push_back(Replacement_character);
            ++i;
        }
    }
    return result;
}

// The size of c chooses the length: under 0x80 one byte, under 0x800 two, under 0x10000 three,
// else four; U+00E9 gives 0xC3 0xA9.
std::string Encode_utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
    return out;
}

} // namespace platform

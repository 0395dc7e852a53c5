/*
 * Turns a file's bytes, fed block by block, into UTF-8 text. On its first call, Decode runs Start,
 * which refuses workbooks and UTF-16 without a mark, and strips a byte-order mark. Any UTF-16 mark
 * also fixes the encoding. Other files go through Decode_utf8, which stays undecided until the
 * first byte beyond ASCII and falls back to Windows-1252 if that byte does not begin valid UTF-8.
 * A character cut off at a block's end waits in pending, and After_pending puts it in front of the
 * next block. A UTF-16 high surrogate carries over between calls in high_surrogate.
 */
#include "text_encoding.h"

#include <algorithm>
#include <array>
#include <utility>

namespace series {

namespace {

constexpr std::string_view Utf8_mark = "\xEF\xBB\xBF";
constexpr std::string_view Utf16_le_mark = "\xFF\xFE";
constexpr std::string_view Utf16_be_mark = "\xFE\xFF";
constexpr std::string_view Zip_start = "PK\x03\x04";
constexpr std::string_view Old_workbook_start = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

const char* const Workbook_message = "this is a spreadsheet workbook, not a CSV file; save it as CSV (in Excel: Save "
                                     "As, \"CSV UTF-8\") and give that file";
const char* const Binary_message = "this is a binary file (it holds NUL bytes), not a CSV file";
const char* const Unmarked_utf16_message =
    "this looks like UTF-16 text without a byte-order mark; save it as CSV UTF-8";

// Text of Latin letters as UTF-16 has a NUL as the high byte of nearly every
// unit and never a NUL low byte; a binary file's NULs fall so regularly
// only by chance. Without a byte-order mark the byte order is a guess, so
// such a file is refused with what to do rather than read.
bool Looks_like_unmarked_utf16(std::string_view bytes)
{
    // Only the first 64 bytes (32 units) are looked at, and a start with fewer than two whole
    // units gives no verdict.
    const size_t pairs = std::min<size_t>(bytes.size(), 64) / 2;
    if (pairs < 2) return false;
    // high is the offset of the high byte within each unit: 1 tests little-endian order, 0
    // big-endian.
    for (const size_t high : {1, 0}) {
        size_t zero_high = 0;
        bool zero_low = false;
        for (size_t i = 0; i < pairs; ++i) {
            zero_high += bytes[2 * i + high] == '\0';
            zero_low = zero_low || bytes[2 * i + 1 - high] == '\0';
        }
        // At least three quarters of the units need a zero high byte; for example, 32 pairs need
        // 24. "a,b" as little-endian has 3 pairs, all with zero high bytes, and 12 >= 9.
        if (!zero_low && zero_high * 4 >= pairs * 3) return true;
    }
    return false;
}

// Windows-1252's characters at 0x80 to 0x9F; the five it leaves undefined
// keep their control-character code points.
constexpr std::array<char16_t, 32> Windows_1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

int Utf8_sequence(std::string_view text)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    int length = 0;
    // Narrowing the second byte's range rejects overlong forms (E0 needs A0 or more, F0 needs 90
    // or more) and code points past U+10FFFF (F4 allows at most 8F). Leads C0, C1 and F5 and above
    // fall to the final else.
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        // Bytes are checked in order, so a bad byte before the cut gives 0 rather than -1.
        if (static_cast<size_t>(i) >= text.size()) return -1;
        const unsigned char b = byte(i);
        if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
    }
    return length;
}

// The branch is chosen by the code point's size; for example, U+20AC gives E2 82 AC.
void Append_utf8(std::string& text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// bytes is taken by reference so that the stripped mark is gone from the view that Decode then
// decodes.
void Text_decoder::Start(std::string_view& bytes)
{
    started = true;
    if (bytes.starts_with(Zip_start) || bytes.starts_with(Old_workbook_start)) throw Encoding_error(Workbook_message);
    if (bytes.starts_with(Utf8_mark)) {
        encoding = Text_encoding::utf8;
        bytes.remove_prefix(Utf8_mark.size());
    } else if (bytes.starts_with(Utf16_le_mark)) {
        encoding = Text_encoding::utf16_le;
        bytes.remove_prefix(Utf16_le_mark.size());
    } else if (bytes.starts_with(Utf16_be_mark)) {
        encoding = Text_encoding::utf16_be;
        bytes.remove_prefix(Utf16_be_mark.size());
    } else if (Looks_like_unmarked_utf16(bytes)) {
        throw Encoding_error(Unmarked_utf16_message);
    }
}

void Text_decoder::Decode(std::string_view bytes, bool last, std::string& text)
{
    if (!started) Start(bytes);
    text.reserve(text.size() + bytes.size() + 8);
    if (encoding == Text_encoding::utf16_le || encoding == Text_encoding::utf16_be)
        Decode_utf16(bytes, last, text);
    else
        Decode_utf8(bytes, last, text);
}

// With nothing pending, the view is returned untouched. Otherwise it points into joined, so joined
// must outlive its use; both callers keep it as a local.
std::string_view Text_decoder::After_pending(std::string_view bytes, std::string& joined)
{
    if (pending.empty()) return bytes;
    joined = std::exchange(pending, {});
    joined += bytes;
    return joined;
}

void Text_decoder::Decode_utf8(std::string_view bytes, bool last, std::string& text)
{
    std::string joined;
    bytes = After_pending(bytes, joined);
    size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char byte = static_cast<unsigned char>(bytes[i]);
        // A NUL ends decoding in every 8-bit encoding, before any mapping.
        if (byte == 0) throw Encoding_error(Binary_message);
        if (byte < 0x80) {
            text += static_cast<char>(byte);
            ++i;
            continue;
        }
        if (encoding == Text_encoding::windows_1252) {
            // Bytes from 0xA0 up are the same code points in Windows-1252; only 0x80 to 0x9F need
            // the table.
            Append_utf8(text, byte < 0xA0 ? Windows_1252_high[byte - 0x80] : byte);
            ++i;
            continue;
        }
        const int length = Utf8_sequence(bytes.substr(i));
        // A cut-off sequence waits for the next block. On the last block, -1 falls through and is
        // treated like an invalid byte.
        if (length < 0 && !last) {
            pending = std::string(bytes.substr(i));
            return;
        }
        if (length > 0) {
            // The first valid sequence beyond ASCII settles the file as UTF-8.
            encoding = Text_encoding::utf8;
            seen_beyond_ascii = true;
            text.append(bytes.substr(i, static_cast<size_t>(length)));
            i += static_cast<size_t>(length);
            continue;
        }
        // Not UTF-8. Before any character beyond ASCII the whole file reads
        // as Windows-1252; after valid UTF-8 it mixes encodings and no
        // reading of it is safe.
        if (seen_beyond_ascii)
            throw Encoding_error("the file mixes UTF-8 with another encoding; save it again as CSV UTF-8");
        // i is not advanced, so the same byte is read again by the Windows-1252 branch.
        encoding = Text_encoding::windows_1252;
    }
}

void Text_decoder::Decode_utf16(std::string_view bytes, bool last, std::string& text)
{
    std::string joined;
    bytes = After_pending(bytes, joined);
    const bool little = encoding == Text_encoding::utf16_le;
    size_t i = 0;
    // The loop stops before an odd final byte, which is kept in pending for the next block.
    for (; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        const char16_t unit = little ? static_cast<char16_t>(a | (b << 8)) : static_cast<char16_t>((a << 8) | b);
        if (high_surrogate != 0) {
            if (unit < 0xDC00 || unit > 0xDFFF) throw Encoding_error("invalid UTF-16 (a lone surrogate)");
            // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
            Append_utf8(text, 0x10000 + ((static_cast<char32_t>(high_surrogate) - 0xD800) << 10) + (unit - 0xDC00));
            high_surrogate = 0;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            high_surrogate = unit;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            throw Encoding_error("invalid UTF-16 (a lone surrogate)");
        } else if (unit == 0) {
            throw Encoding_error(Binary_message);
        } else {
            Append_utf8(text, unit);
        }
    }
    if (i < bytes.size()) pending = std::string(bytes.substr(i));
    // On the last block, a leftover byte or an unpaired high surrogate means the text stopped
    // inside a character.
    if (last && (!pending.empty() || high_surrogate != 0))
        throw Encoding_error("invalid UTF-16 (the file ends inside a character)");
}

} // namespace series

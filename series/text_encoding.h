#pragma once
// The bytes of a data file as UTF-8 text, block by block, whatever program
// wrote them: UTF-8 (with or without a byte-order mark), Windows-1252 (a
// "CSV" from Excel on a German Windows; taken when the first byte beyond
// ASCII is not UTF-8), and UTF-16 with a byte-order mark (Excel's "Unicode
// text"). UTF-16 without its byte-order mark is refused with what to do (its
// byte order would be a guess). A spreadsheet workbook (a zip archive, an old binary workbook) and
// other binary files (NUL bytes) are refused with a reason the user can act
// on. Plain C++, so that any front end can use it.

#include <stdexcept>
#include <string>
#include <string_view>

namespace series {

enum class Text_encoding { undecided, utf8, windows_1252, utf16_le, utf16_be };

// The bytes cannot be read as text; what() is the reason, without a place.
class Encoding_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Text_decoder {
public:
    // The next bytes of the file, the first call with its start, decoded and
    // appended to text (a character split between blocks waits for the
    // next). last: no bytes follow. Throws Encoding_error; text then ends
    // where the fault is, so that the caller can tell its line.
    void Decode(std::string_view bytes, bool last, std::string& text);

    Text_encoding Encoding() const { return encoding; }
    // The file was taken as Windows-1252 (the caller says so once).
    bool Fell_back_to_windows_1252() const { return encoding == Text_encoding::windows_1252; }

private:
    void Start(std::string_view& bytes);
    // bytes after the pending start of a character, in joined if need be.
    std::string_view After_pending(std::string_view bytes, std::string& joined);
    void Decode_utf8(std::string_view bytes, bool last, std::string& text);
    void Decode_utf16(std::string_view bytes, bool last, std::string& text);

    bool started = false;
    Text_encoding encoding = Text_encoding::undecided;
    bool seen_beyond_ascii = false;
    std::string pending; // the start of a character split between blocks
    char16_t high_surrogate = 0;
};

// The length of the UTF-8 sequence that starts at text[0] (not empty), 0
// when it is not valid (an overlong form, a surrogate, past U+10FFFF), or -1
// when it may be valid but is cut off at the end.
int Utf8_sequence(std::string_view text);

// The UTF-8 bytes of one code point.
void Append_utf8(std::string& text, char32_t code_point);

} // namespace series

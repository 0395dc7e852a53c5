#include "result_file.h"

#include "file_writer.h"
#include "utf8.h"

namespace platform {

namespace {

constexpr char Unmappable = '?';

// Code points of the bytes 0x80 to 0x9F in Windows-1252; 0 where the code
// page leaves a byte undefined.
constexpr char32_t Windows_1252_high_block[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

char To_windows_1252(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (Windows_1252_high_block[i] == c) return static_cast<char>(0x80 + i);
    return Unmappable;
}

} // namespace

std::string Result_file_bytes(const std::string& text)
{
    const std::u32string code_points = Decode_utf8(text);
    std::string bytes;
    bytes.reserve(code_points.size() + code_points.size() / 16);
    for (size_t i = 0; i < code_points.size(); ++i) {
        const char32_t c = code_points[i];
        if (c == U'\n') {
            bytes += "\r\n";
        } else if (c == U'\r' && i + 1 < code_points.size() && code_points[i + 1] == U'\n') {
            continue; // the line feed that follows writes the pair
        } else {
            bytes += To_windows_1252(c);
        }
    }
    return bytes;
}

void Write_result_file(const std::string& path, const std::string& text)
{
    Write_file_bytes(path, Result_file_bytes(text));
}

} // namespace platform

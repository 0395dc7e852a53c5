/*
 * Parses and formats numbers for the command line. Parse_number accepts a whole text that
 * from_chars reads as a finite general double. Parse_whole_number accepts unsigned decimal digits
 * only. Read_field_number sends texts the worksheet conversion would not read, but that
 * Parse_number does read, past ri::Read_field_value; every other text goes to it. Shortest_text
 * and Six_digit_text write with to_chars and give an empty string for a non-finite value.
 */
#include "numbers.h"

#include <array>
#include <charconv>
#include <cmath>

#include "Raruzid_Izivid_Oravuv.h"

namespace cli {

namespace ri = Raruzid_Izivid_Oravuv;

namespace {

// The texts the worksheet's digit-by-digit conversion accepts.
bool Worksheet_reads(std::string_view text)
{
    // Accepts digits and spaces anywhere, at most one point and a minus only as the first
    // character. "-12.5" passes, while "1e3", "+3" and "1-2" fail.
    bool point = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '-') {
            if (i != 0) return false;
        } else if (c == '.') {
            if (point) return false;
            point = true;
        } else if (c != ' ' && (c < '0' || c > '9')) {
            return false;
        }
    }
    return true;
}

std::string Text_of(double value, std::chars_format format, int precision)
{
    if (!std::isfinite(value)) return {};
    std::array<char, 64> buffer{};
    // A negative precision selects to_chars' shortest round-trip form, with no format argument.
    const auto result = precision < 0 ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)
                                      : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format,
                                                      precision);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

std::optional<double> Parse_number(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes "inf" and "nan" too; neither is a score.
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    // The parse must consume the whole text, so "12abc" and " 12" fail. "inf" parses but fails the
    // isfinite test.
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> Parse_whole_number(std::string_view text)
{
    std::uint64_t value = 0;
    // Requiring a leading digit rejects signs. A value beyond the 64-bit range fails through
    // from_chars' error code.
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double Read_field_number(const std::string& text, const std::string& label)
{
    // Texts such as "1e3" take this branch. ri::Input_error is cleared so that code reading the
    // flag sees a successful read.
    if (!text.empty() && !Worksheet_reads(text)) {
        if (const auto value = Parse_number(text)) {
            ri::Input_error = false;
            return *value;
        }
    }
    // Empty texts, texts the worksheet reads, and texts that parse neither way all go here with
    // their label.
    return ri::Read_field_value(text, label);
}

std::string Shortest_text(double value) { return Text_of(value, std::chars_format::general, -1); }

std::string Six_digit_text(double value)
{
    // A computed mean can come out as -0 (a sum of zeros); it reads as 0.
    if (value == 0) value = 0;
    // Six significant digits: 1234567 becomes "1.23457e+06".
    return Text_of(value, std::chars_format::general, 6);
}

} // namespace cli

#include "numbers.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>

#include "Raruzid_Izivid_Oravuv.h"

namespace series {

namespace ri = Raruzid_Izivid_Oravuv;

namespace {

// The texts the worksheet's digit-by-digit conversion accepts.
bool Worksheet_reads(std::string_view text)
{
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
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

std::optional<double> Parse_number(std::string_view text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars takes "inf" and "nan" too; neither is a score.
    const auto result = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::uint64_t> Parse_whole_number(std::string_view text)
{
    std::uint64_t value = 0;
    if (text.empty() || text.front() < '0' || text.front() > '9') return std::nullopt;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

double Read_field_number(const std::string& text, const std::string& label)
{
    if (!text.empty() && !Worksheet_reads(text)) {
        if (const auto value = Parse_number(text)) {
            ri::Input_error = false;
            return *value;
        }
    }
    return ri::Read_field_value(text, label);
}

std::string Shortest_text(double value)
{
    std::string text;
    Append_shortest_text(text, value);
    return text;
}

void Append_shortest_text(std::string& text, double value)
{
    if (!std::isfinite(value)) return;
    // A case series writes the figures of one score in row after row: the
    // texts of recent values are kept per thread by their bits, and a lookup
    // costs a small part of a conversion. A slot holds the last value that
    // hashed to it.
    struct Slot {
        std::uint64_t bits = 0;
        std::uint8_t size = 0; // 0: empty (no finite value has an empty text)
        std::array<char, 31> text;
    };
    constexpr int Slot_bits = 12;
    thread_local std::array<Slot, std::size_t{1} << Slot_bits> slots{};
    const auto bits = std::bit_cast<std::uint64_t>(value);
    Slot& slot = slots[(bits * 0x9E3779B97F4A7C15ull) >> (64 - Slot_bits)];
    if (slot.size == 0 || slot.bits != bits) {
        // The longest shortest text of a double has 24 characters.
        const auto result = std::to_chars(slot.text.data(), slot.text.data() + slot.text.size(), value);
        slot.bits = bits;
        slot.size = static_cast<std::uint8_t>(result.ptr - slot.text.data());
    }
    text.append(slot.text.data(), slot.size);
}

std::string Six_digit_text(double value)
{
    // A computed mean can come out as -0 (a sum of zeros); it reads as 0.
    if (value == 0) value = 0;
    return Text_of(value, std::chars_format::general, 6);
}

} // namespace series

// The floating-point std::to_chars and std::from_chars of charconv_float.h,
// built on the C library's correctly rounded printf and strtod.
//
// Shortest digits: the nearest decimal of p significant digits, for p = 1,
// 2, ..., is the first candidate of that length; when it does not read back
// as the value, its neighbours one unit in the last digit away are tried as
// well (near a power of two the rounding interval is lopsided, and the
// nearest decimal can fall outside it while a neighbour falls inside).

#include "charconv_float.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Decimal {
    std::string digits; // significant digits, no trailing zeros, at least one
    int exponent = 0;   // value = d.ddd x 10^exponent
};

double Read_back(const std::string& digits, int exponent)
{
    std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

// digits (as a whole number) plus step, keeping the length unless it carries
// over (999 + 1 = 1000: one more digit, exponent one up).
bool Step(std::string& digits, int& exponent, int step)
{
    if (step > 0) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exponent;
        } else {
            ++digits[i];
        }
        return true;
    }
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[i] == '0') digits[i--] = '9';
    if (i < 0) return false;
    --digits[i];
    if (digits[0] == '0') {
        if (digits.size() == 1) return false;
        digits.erase(0, 1);
        digits.push_back('9');
        --exponent;
    }
    return true;
}

Decimal Shortest(double magnitude)
{
    for (int precision = 1; precision <= 17; ++precision) {
        char text[64];
        std::snprintf(text, sizeof text, "%.*e", precision - 1, magnitude);
        std::string digits;
        const char* p = text;
        for (; *p != 'e'; ++p)
            if (*p != '.') digits += *p;
        const int exponent = std::atoi(p + 1);
        for (int step : {0, -1, 1}) {
            std::string candidate = digits;
            int candidate_exponent = exponent;
            if (step != 0 && !Step(candidate, candidate_exponent, step)) continue;
            if (Read_back(candidate, candidate_exponent) == magnitude) {
                while (candidate.size() > 1 && candidate.back() == '0') candidate.pop_back();
                return {candidate, candidate_exponent};
            }
        }
    }
    return {"0", 0}; // not reached: 17 digits always read back
}

std::string Scientific(const Decimal& d)
{
    std::string text = d.digits.substr(0, 1);
    if (d.digits.size() > 1) text += "." + d.digits.substr(1);
    char exponent[16];
    std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+', std::abs(d.exponent));
    return text + exponent;
}

std::string Fixed(const Decimal& d, double magnitude)
{
    const int digits = static_cast<int>(d.digits.size());
    if (d.exponent >= digits - 1) {
        // A whole number is written with all its digits, as exactly as the
        // double holds it.
        char text[400];
        std::snprintf(text, sizeof text, "%.0f", magnitude);
        return text;
    }
    if (d.exponent >= 0) return d.digits.substr(0, d.exponent + 1) + "." + d.digits.substr(d.exponent + 1);
    return "0." + std::string(-d.exponent - 1, '0') + d.digits;
}

// The length the fixed form has with the shortest digits, zeros padding a
// whole number.
size_t Fixed_length(const Decimal& d)
{
    const int digits = static_cast<int>(d.digits.size());
    if (d.exponent >= digits - 1) return static_cast<size_t>(d.exponent + 1);
    if (d.exponent >= 0) return static_cast<size_t>(digits + 1);
    return static_cast<size_t>(1 + -d.exponent + digits);
}

std::to_chars_result Copy(char* first, char* last, const std::string& text)
{
    if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

bool Is_digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

namespace std {

to_chars_result to_chars(char* first, char* last, double value)
{
    std::string sign = std::signbit(value) ? "-" : "";
    const double magnitude = std::fabs(value);
    if (std::isnan(value)) return Copy(first, last, sign + "nan");
    if (std::isinf(value)) return Copy(first, last, sign + "inf");
    if (magnitude == 0) return Copy(first, last, sign + "0");
    const Decimal d = Shortest(magnitude);
    const std::string scientific = Scientific(d);
    return Copy(first, last,
                sign + (Fixed_length(d) <= scientific.size() ? Fixed(d, magnitude) : scientific));
}

to_chars_result to_chars(char* first, char* last, double value, chars_format format, int precision)
{
    const char* conversion = format == chars_format::fixed ? "%.*f" : format == chars_format::scientific ? "%.*e" : "%.*g";
    const int size = std::snprintf(nullptr, 0, conversion, precision, value);
    std::string text(static_cast<size_t>(size), '\0');
    std::snprintf(text.data(), text.size() + 1, conversion, precision, value);
    return Copy(first, last, text);
}

// A decimal number: an optional minus, digits with at most one point (at
// least one digit), an optional exponent; "inf", "infinity" and "nan" in any
// case. Only the part that matches is read. A result beyond the double range,
// or a non-zero number that underflows to zero, leaves value alone and says
// result_out_of_range.
from_chars_result from_chars(const char* first, const char* last, double& value, chars_format)
{
    const char* p = first;
    if (p < last && *p == '-') ++p;
    for (const char* word : {"infinity", "inf", "nan"}) {
        const size_t length = std::strlen(word);
        if (static_cast<size_t>(last - p) >= length && strncasecmp(p, word, length) == 0) {
            value = word[0] == 'n' ? std::nan("") : (p != first ? -HUGE_VAL : HUGE_VAL);
            return {p + length, errc()};
        }
    }
    bool nonzero = false;
    size_t digit_count = 0;
    while (p < last && Is_digit(*p)) nonzero |= *p != '0', ++digit_count, ++p;
    if (p < last && *p == '.') {
        ++p;
        while (p < last && Is_digit(*p)) nonzero |= *p != '0', ++digit_count, ++p;
    }
    if (digit_count == 0) return {first, errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-')) ++q;
        if (q < last && Is_digit(*q)) {
            while (q < last && Is_digit(*q)) ++q;
            p = q;
        }
    }
    const std::string text(first, p);
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    if (std::isinf(read) || (read == 0 && nonzero)) return {p, errc::result_out_of_range};
    value = read;
    return {p, errc()};
}

} // namespace std

#pragma once
// Small helpers for the texts of cells and header names.

#include <string>
#include <string_view>

namespace series {

// The text with blanks and tabs taken off both ends.
inline std::string_view Trim_blanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

inline std::string Trimmed(std::string_view text) { return std::string(Trim_blanks(text)); }

// text in lower case (ASCII letters only).
inline std::string Lower_case(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

} // namespace series

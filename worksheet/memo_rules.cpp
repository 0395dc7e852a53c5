/*
 * Splits a memo's text into lines and picks the notes memo's height; the form calls the height
 * rules on focus in, key release and focus out.
 */
#include "memo_rules.h"

namespace worksheet {

std::vector<std::string> Memo_lines(const std::string& text)
{
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            // A final line break leaves start at the text's size, so no empty line follows:
            // "a\nb\n" gives "a" and "b", while "a\n\nb" keeps the empty middle line.
            if (start < text.size()) lines.push_back(text.substr(start));
            return lines;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

std::optional<int> Comments_height_on_enter(int displayed_lines)
{
    if (displayed_lines > 1) return Comments_tall_height;
    return std::nullopt;
}

std::optional<int> Comments_height_on_key_up(int displayed_lines, bool enter_key)
{
    if (displayed_lines > 1 || enter_key) return Comments_tall_height;
    return std::nullopt;
}

int Comments_height_on_exit() { return Comments_short_height; }

bool Description_has_scroll_bar(std::size_t text_length) { return text_length > Description_scroll_bar_length; }

} // namespace worksheet

#pragma once
// The rules of the worksheet's two memos: the notes memo grows to show
// several lines while it is being edited and shrinks when it is left; the
// description shows a scroll bar only when its text is long.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace worksheet {

inline constexpr int Comments_max_length = 250;
inline constexpr int Comments_short_height = 25;
inline constexpr int Comments_tall_height = 70;
inline constexpr std::size_t Description_scroll_bar_length = 550;

// The lines of a memo's text as it holds them: split at line breaks, with no
// line for an empty text or for the empty end after a final line break.
std::vector<std::string> Memo_lines(const std::string& text);

// The notes memo's new height for each event, given how many lines it
// displays (wrapped lines included); nothing when the height stays.
std::optional<int> Comments_height_on_enter(int displayed_lines);
std::optional<int> Comments_height_on_key_up(int displayed_lines, bool enter_key);
int Comments_height_on_exit();

bool Description_has_scroll_bar(std::size_t text_length);

} // namespace worksheet

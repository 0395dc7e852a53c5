#pragma once
// The layout of the plain-text print channel, free of any printer: where each
// piece of text goes on which page. Positions are in the printer's device
// units, measured from the top left corner of the printable area (the channel
// prints without margins).
//
//  - "\n" starts a new line; "\r" alone does nothing visible;
//  - a form feed starts a new page;
//  - a tab advances to the next multiple of eight average character widths
//    (to the next line when that stop lies beyond the printable width);
//  - a line wider than the printable width continues on the next line,
//    broken after the last character that fits (a character wider than the
//    whole line still gets a line of its own);
//  - a new page begins when the next line would not fit on the page.
// The page in progress at the end is printed only when something stands on it
// or it is the only page, so a trailing line end or form feed does not waste a
// blank sheet.

#include <functional>
#include <string>
#include <vector>

namespace platform {

struct Page_metrics {
    int width = 0;                   // printable width
    int height = 0;                  // printable height
    int line_height = 0;             // distance from one line's top to the next
    int average_character_width = 0; // a tab stop is eight of these
};

// The advance width of one character in the print font.
using Character_width = std::function<int(char32_t)>;

// A piece of one line, drawn with its top left corner at (x, y).
struct Placed_text {
    int x = 0;
    int y = 0;
    std::string text; // UTF-8, without control characters

    bool operator==(const Placed_text&) const = default;
};

using Printed_page = std::vector<Placed_text>;

// Lays out UTF-8 text; gives at least one page.
std::vector<Printed_page> Lay_out_plain_text(const std::string& text, const Character_width& width_of,
                                             const Page_metrics& page);

} // namespace platform

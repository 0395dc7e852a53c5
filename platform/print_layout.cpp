/*
 * Decodes UTF-8 text into code points and feeds them one at a time to a Layout, which keeps the
 * pen position and gathers consecutive printable characters into a run. Every other move of the
 * pen (a line end, a tab, a page break, the end of input) first closes the run with End_run, so
 * each Placed_text lies on one line at one x, and a tab splits a line into separate pieces.
 */
#include "print_layout.h"

#include <algorithm>

#include "utf8.h"

namespace platform {

namespace {

constexpr int Tab_width_in_characters = 8;

class Layout {
public:
    // Both values are clamped to at least 1, so zero metrics cannot divide by zero in Tab or leave
    // y standing still; an average width of 7 gives tab stops every 56 units.
    Layout(const Character_width& width_of, const Page_metrics& page)
        : width_of(width_of), page(page), line_height(std::max(page.line_height, 1)),
          tab_width(Tab_width_in_characters * std::max(page.average_character_width, 1))
    {
        pages.emplace_back();
    }

    void Add(char32_t c)
    {
        switch (c) {
        case U'\n': New_line(); break;
        case U'\r': break;
        case U'\f': New_page(); break;
        case U'\t': Tab(); break;
        default: Character(c); break;
        }
    }

    std::vector<Printed_page> Finish()
    {
        End_run();
        // For "a\f" the form feed opens a second, empty page, which is dropped here.
        if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
        return std::move(pages);
    }

private:
    void Character(char32_t c)
    {
        const int w = width_of(c);
        // x > 0: a character wider than the whole line must still go somewhere.
        if (x > 0 && x + w > page.width) New_line();
        if (run.empty()) run_x = x;
        run += Encode_utf8(c);
        x += w;
    }

    void Tab()
    {
        End_run();
        // With tab_width 56, x = 60 gives 112 and x = 112 gives 168, so a tab standing on a stop
        // still advances a full stop.
        const int stop = (x / tab_width + 1) * tab_width;
        if (stop > page.width)
            New_line();
        else
            x = stop;
    }

    void New_line()
    {
        End_run();
        x = 0;
        y += line_height;
        // The first line of a page always fits, so a huge font cannot loop.
        if (y + line_height > page.height) New_page();
    }

    void New_page()
    {
        End_run();
        pages.emplace_back();
        x = 0;
        y = 0;
    }

    void End_run()
    {
        if (!run.empty()) pages.back().push_back({run_x, y, run});
        run.clear();
    }

    const Character_width& width_of;
    Page_metrics page;
    int line_height;
    int tab_width;
    std::vector<Printed_page> pages;
    int x = 0;
    int y = 0;
    int run_x = 0;
    std::string run;
};

} // namespace

std::vector<Printed_page> Lay_out_plain_text(const std::string& text, const Character_width& width_of,
                                             const Page_metrics& page)
{
    Layout layout(width_of, page);
    for (char32_t c : Decode_utf8(text)) layout.Add(c);
    return layout.Finish();
}

} // namespace platform

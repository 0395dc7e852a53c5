/*
 * Checks Lay_out_plain_text on a small page with a stub width function. Each case pairs a text
 * with the expected pages, each page a list of placed pieces (x, y, text), compared whole. The
 * parameterized suite covers line ends, tabs, wrapping by width, page breaks and form feeds. A
 * separate test feeds degenerate metrics and checks that layout still ends. The PrintTo overloads
 * make gtest print pieces and case names on failure.
 */
#include "print_layout.h"

#include <gtest/gtest.h>

namespace platform {

// Failures show each piece as (x,y,"text").
void PrintTo(const Placed_text& t, std::ostream* os) { *os << "(" << t.x << "," << t.y << ",\"" << t.text << "\")"; }

namespace {

// A page ten characters wide and three lines high; every character is 10
// units wide except 'W' (25) and '#' (150, wider than the whole line).
const Page_metrics Small_page{100, 30, 10, 10};

// The stub width: 'W' lets four characters fill exactly 100, and '#' alone overflows the line.
int Test_width(char32_t c)
{
    if (c == U'W') return 25;
    if (c == U'#') return 150;
    return 10;
}

// One layout expectation; name also serves as the gtest parameter name.
struct Layout_case {
    const char* name;
    std::string text;
    std::vector<Printed_page> pages;
};

void PrintTo(const Layout_case& c, std::ostream* os) { *os << c.name; }

class Plain_text_layout : public testing::TestWithParam<Layout_case> {};

// Comparing the whole vector of pages also checks how many pages there are, including blank ones.
TEST_P(Plain_text_layout, places_text_as_the_printer_channel_does)
{
    const auto& c = GetParam();
    EXPECT_EQ(Lay_out_plain_text(c.text, Test_width, Small_page), c.pages);
}

// Worked numbers: a tab stop is eight average widths, 80, so "a\tb" puts b at x 80; a second tab
// would reach 160, past 100, so "\t\tb" starts b on y 10. Ten 10-wide characters fill 100, so 'k'
// in "abcdefghijkl" wraps. Three 10-high lines fill the 30-high page, so a fourth line opens page
// two.
INSTANTIATE_TEST_SUITE_P(
    Cases, Plain_text_layout,
    testing::Values(
        Layout_case{"empty_text_gives_one_blank_page", "", {{}}},
        Layout_case{"starts_at_top_left", "abc", {{{0, 0, "abc"}}}},
        Layout_case{"line_feed_starts_a_new_line", "ab\ncd", {{{0, 0, "ab"}, {0, 10, "cd"}}}},
        Layout_case{"blank_line_keeps_its_place", "a\n\nb", {{{0, 0, "a"}, {0, 20, "b"}}}},
        Layout_case{"lone_carriage_return_is_invisible", "ab\rcd", {{{0, 0, "abcd"}}}},
        Layout_case{"cr_lf_is_one_line_end", "ab\r\ncd", {{{0, 0, "ab"}, {0, 10, "cd"}}}},
        Layout_case{"tab_goes_to_next_stop_of_eight_widths", "a\tb", {{{0, 0, "a"}, {80, 0, "b"}}}},
        Layout_case{"tab_at_line_start_goes_one_stop", "\tb", {{{80, 0, "b"}}}},
        Layout_case{"tab_beyond_the_width_starts_a_new_line", "\t\tb", {{{0, 10, "b"}}}},
        Layout_case{"long_line_breaks_after_last_fitting_character", "abcdefghijkl",
                    {{{0, 0, "abcdefghij"}, {0, 10, "kl"}}}},
        Layout_case{"exactly_full_line_then_line_end_leaves_no_blank_line", "abcdefghij\nk",
                    {{{0, 0, "abcdefghij"}, {0, 10, "k"}}}},
        Layout_case{"wide_characters_break_by_width", "WWWWx", {{{0, 0, "WWWW"}, {0, 10, "x"}}}},
        Layout_case{"character_wider_than_the_line_gets_its_own_line", "a#b",
                    {{{0, 0, "a"}, {0, 10, "#"}, {0, 20, "b"}}}},
        Layout_case{"umlauts_are_one_character_each", "äöüß\tÄ", {{{0, 0, "äöüß"}, {80, 0, "Ä"}}}},
        Layout_case{"full_page_continues_on_the_next", "1\n2\n3\n4",
                    {{{0, 0, "1"}, {0, 10, "2"}, {0, 20, "3"}}, {{0, 0, "4"}}}},
        Layout_case{"wrapping_can_start_a_page", "aaaaaaaaaabbbbbbbbbbcccccccccc" "d",
                    {{{0, 0, "aaaaaaaaaa"}, {0, 10, "bbbbbbbbbb"}, {0, 20, "cccccccccc"}}, {{0, 0, "d"}}}},
        Layout_case{"form_feed_starts_a_new_page", "a\fb", {{{0, 0, "a"}}, {{0, 0, "b"}}}},
        Layout_case{"form_feed_mid_line_restarts_at_top_left", "ab\fcd\ne",
                    {{{0, 0, "ab"}}, {{0, 0, "cd"}, {0, 10, "e"}}}},
        Layout_case{"two_form_feeds_leave_a_blank_page", "a\f\fb", {{{0, 0, "a"}}, {}, {{0, 0, "b"}}}},
        Layout_case{"trailing_form_feed_wastes_no_sheet", "a\f", {{{0, 0, "a"}}}},
        Layout_case{"trailing_line_end_on_a_full_page_wastes_no_sheet", "1\n2\n3\n",
                    {{{0, 0, "1"}, {0, 10, "2"}, {0, 20, "3"}}}},
        Layout_case{"form_feed_alone_prints_one_blank_page", "\f", {{}}}),
    [](const testing::TestParamInfo<Layout_case>& info) { return std::string(info.param.name); });

// Here the line height of 50 exceeds the page height of 5, each 10-wide character exceeds the page
// width of 5, and an average width of 0 makes tab stops zero wide.
TEST(Plain_text_layout_guards, degenerate_metrics_still_end_and_place_every_character)
{
    // A line taller than the page and a zero average width must not loop.
    const Page_metrics tiny{5, 5, 50, 0};
    const auto pages = Lay_out_plain_text("ab\tc\nd", Test_width, tiny);
    std::string placed;
    for (const auto& page : pages)
        for (const auto& piece : page) placed += piece.text;
    // The tab places no text, so only the four letters must arrive, each exactly once.
    EXPECT_EQ(placed, "abcd");
    // Every piece sits at y 0 because no second line fits on a page, so each line starts a new
    // page.
    for (const auto& page : pages)
        for (const auto& piece : page) EXPECT_EQ(piece.y, 0);
}

} // namespace
} // namespace platform

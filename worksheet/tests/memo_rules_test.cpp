// The rules behind the worksheet's memos, apart from any widget.

#include <gtest/gtest.h>

#include "memo_rules.h"

namespace {

using Lines = std::vector<std::string>;

TEST(Memo_lines, SplitAtLineBreaksWithoutAnEmptyEnd)
{
    const std::pair<std::string, Lines> cases[] = {
        {"", {}},
        {"eins", {"eins"}},
        {"eins\n", {"eins"}},
        {"eins\nzwei", {"eins", "zwei"}},
        {"eins\n\n", {"eins", ""}},
        {"\n", {""}},
        {"\neins", {"", "eins"}},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(worksheet::Memo_lines(text), lines) << text;
}

} // namespace

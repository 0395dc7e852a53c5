// The report's input-listing line and the executable's folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "Raruzid_Izivid_Oravuv.h"

using namespace Raruzid_Izivid_Oravuv;

namespace {

struct Listing_case {
    const char* name;
    std::string caption, text, line;
};

class Listing : public testing::TestWithParam<Listing_case> {};

TEST_P(Listing, CutsTheCaptionBeforeItsLastColon)
{
    // The line is a blank, the caption trimmed and cut before its last colon, then "= " and the
    // text exactly as typed, leading and inner blanks included.
    EXPECT_EQ(Input_listing_line(GetParam().caption, GetParam().text), GetParam().line);
}

// Without a colon the whole trimmed caption is kept, and an empty caption and text still give " =
// ".
INSTANTIATE_TEST_SUITE_P(
    Captions, Listing,
    testing::Values(
        Listing_case{"sample_size", "Stichprobenumfang der normativen Gruppe:", "20",
                     " Stichprobenumfang der normativen Gruppe= 20"},
        Listing_case{"text_as_typed", "Standardabweichung der normativen Gruppe im Test X:", "2.50",
                     " Standardabweichung der normativen Gruppe im Test X= 2.50"},
        Listing_case{"blanks_kept_in_text", "Testergebnis der Person im Test Y:", " 4 2",
                     " Testergebnis der Person im Test Y=  4 2"},
        Listing_case{"trimmed_and_last_colon", "  Zeit: Minuten:  ", "-3", " Zeit: Minuten= -3"},
        Listing_case{"no_colon", "Ohne Doppelpunkt", "1", " Ohne Doppelpunkt= 1"},
        Listing_case{"empty_caption", "", "", " = "}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Executable_folder, IsTheFolderOfThisProgramWithoutTrailingSeparator)
{
    std::string folder = Executable_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    // Assumes the test binary is named checks_tests and that /proc/self/exe exists, so the test
    // runs only where that Linux path is available.
    EXPECT_TRUE(std::filesystem::exists(folder + "/checks_tests"));
    EXPECT_EQ(std::filesystem::path(folder), std::filesystem::canonical("/proc/self/exe").parent_path());
}

} // namespace

// The report, line by line: golden files of the worked example under both
// tests and both decimal separators, the notes, the separator line of a
// second report, and the number formats.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "analysis.h"
#include "recorder.h"
#include "worksheet_fixture.h"

using namespace analysis_test;

namespace {

std::vector<std::string> Read_lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Report(const std::array<std::string, 8>& texts, int test_choice,
                                std::vector<std::string> comments = {}, bool results_hold_text = false,
                                bool extras = false)
{
    analysis::Report_context context{texts, Captions, "Benutzer Notizen:", std::move(comments), results_hold_text, Title};
    analysis::Run_options options(analysis::Difference_test_of(test_choice));
    if (extras) options.extras = analysis::Draw_options{};
    auto outcome = analysis::Run_analysis(context, options, {});
    EXPECT_EQ(outcome.failed_field, 0);
    return outcome.report_lines;
}

// The figures in the golden files were checked against a separate
// computation of the same steps: the t series and the Simpson rule in double
// precision, and the bisection deciding each step by the noncentral t
// distribution function integrated in 20-digit arithmetic. The exact limits
// differ from the printed ones in the sixth decimal (the worked example's
// upper limit on X is 4.3593669%, printed 4.359365%): that is where the
// bisection and the Simpson rule stop, and the golden files keep the
// program's own figures.
struct Golden_case {
    const char* file;
    const char* score_y;
    int test_choice;
    char separator;
    bool extras = false;
};

class Golden_report : public testing::TestWithParam<Golden_case> {};

TEST_P(Golden_report, MatchesLineByLine)
{
    const auto& c = GetParam();
    platform::Recorder recorder(c.separator);
    auto texts = Worked_example;
    texts[7] = c.score_y;
    auto lines = Report(texts, c.test_choice, {}, false, c.extras);
    if (getenv("WRITE_GOLDEN")) {
        std::ofstream out(std::string(GOLDEN_DIR) + "/" + c.file);
        for (const auto& line : lines) out << line << '\n';
    }
    auto expected = Read_lines(std::string(GOLDEN_DIR) + "/" + c.file);
    ASSERT_FALSE(expected.empty()) << c.file;
    for (size_t i = 0; i < std::max(lines.size(), expected.size()); ++i) {
        ASSERT_LT(i, lines.size()) << "report ends before line " << i + 1 << ": " << expected[i];
        ASSERT_LT(i, expected.size()) << "report goes on at line " << i + 1 << ": " << lines[i];
        EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_TRUE(recorder.events.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Worked_example, Golden_report,
    testing::Values(Golden_case{"worked_example_y100_unstandardized_point.txt", "100", 1, '.'},
                    Golden_case{"worked_example_y100_unstandardized_comma.txt", "100", 1, ','},
                    Golden_case{"worked_example_y100_revised_point.txt", "100", 2, '.'},
                    Golden_case{"worked_example_y100_revised_comma.txt", "100", 2, ','},
                    Golden_case{"worked_example_y70_unstandardized_point.txt", "70", 1, '.'},
                    Golden_case{"worked_example_y70_unstandardized_comma.txt", "70", 1, ','},
                    Golden_case{"worked_example_y70_revised_point.txt", "70", 2, '.'},
                    Golden_case{"worked_example_y70_revised_comma.txt", "70", 2, ','},
                    // With the effect sizes and the Bayesian tests at the default draws and seed.
                    Golden_case{"worked_example_y100_unstandardized_point_extras.txt", "100", 1, '.', true},
                    Golden_case{"worked_example_y100_unstandardized_comma_extras.txt", "100", 1, ',', true},
                    Golden_case{"worked_example_y100_revised_point_extras.txt", "100", 2, '.', true},
                    Golden_case{"worked_example_y100_revised_comma_extras.txt", "100", 2, ',', true}),
    [](const auto& info) {
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

std::vector<std::string>::const_iterator Find(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line);
}

TEST(Report_text, TwoLineCommentAfterTheCredit)
{
    platform::Recorder recorder;
    auto lines = Report(Worked_example, 2, {"Patient A. B., 54 J.", "nach Schlaganfall"});
    auto at = Find(lines, " Benutzer Notizen: Patient A. B., 54 J.");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at - 1), " Deutsche Übersetzung: L. Brenninger");
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 5),
              (std::vector<std::string>{"               nach Schlaganfall", " ", "", " EINGABEN:"}));
}

TEST(Report_text, WithoutCommentTheInputsFollowAfterOneBlankLine)
{
    platform::Recorder recorder;
    auto lines = Report(Worked_example, 1);
    auto at = Find(lines, " EINGABEN:");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(*(at - 1), "");
    EXPECT_EQ(*(at - 2), " Deutsche Übersetzung: L. Brenninger");
}

TEST(Report_text, SecondReportStartsWithTheHyphenLine)
{
    platform::Recorder recorder;
    auto first = Report(Worked_example, 1, {}, false);
    auto second = Report(Worked_example, 1, {}, true);
    EXPECT_EQ(first.front(), "");
    ASSERT_EQ(second.size(), first.size() + 1);
    EXPECT_EQ(second.front(), std::string(63, '-'));
    EXPECT_TRUE(std::equal(first.begin(), first.end(), second.begin() + 1));
    EXPECT_NE(second.back(), "") << "no trailing blank line";
}

TEST(Report_text, InputsAreListedAsTyped)
{
    platform::Recorder recorder;
    auto texts = Worked_example;
    texts[1] = "15.00";
    texts[6] = " 6 0";
    auto lines = Report(texts, 2);
    EXPECT_NE(Find(lines, " Standardabweichung der normativen Gruppe im Test X= 15.00"), lines.end());
    EXPECT_NE(Find(lines, " Testergebnis der Person im Test X=  6 0"), lines.end());
}

TEST(Report_text, PValuesOfOneAndOfNothing)
{
    platform::Recorder recorder;
    // Both scores at their means: the revised test's p is exactly 1.
    auto at_means = Report({"100", "15", "100", "15", "0.5", "20", "100", "100"}, 2);
    EXPECT_NE(Find(at_means, " t = 0.000, p(zweiseitig)= 1.00000, df = 19"), at_means.end());
    EXPECT_NE(Find(at_means, " 50.000000%  "), at_means.end());
    // Forty SD below on X: the p values vanish, percentages keep six decimals.
    auto far_below = Report({"100", "1", "100", "1", "0.5", "1000", "60", "100"}, 1);
    EXPECT_NE(Find(far_below, " Ergebnis: t = -39.980, p(einseitig)= 0.00000, df = 999"), far_below.end());
    EXPECT_NE(Find(far_below, " im Test X = 0.000000% (95% CI = 0.000000% to 0.000000% )"), far_below.end());
}

TEST(Report_text, AnyChoiceOtherThanOneIsTheRevisedTest)
{
    platform::Recorder recorder;
    const auto revised = Report(Worked_example, 2);
    for (int test_choice : {0, 3, -1}) EXPECT_EQ(Report(Worked_example, test_choice), revised) << test_choice;
}

} // namespace

// The case series' typed core: the control sample checked once, by texts or
// as typed figures, with the same figures either way; a row's report lines
// only when a report is written; a refused score names its field.

#include <gtest/gtest.h>

#include "case_series.h"

namespace {

using analysis::Difference_test;

// Checks the control texts, then the typed figures they produced, and computes one patient twice:
// once quietly and once with a report. The t values must match exactly, and report lines appear
// only in the second run.
TEST(Case_series, TypedFiguresAndTheirTextsGiveTheSameRun)
{
    series::Message_host host('.');
    const series::Control_texts texts = {"100", "15", "100", "15", "0.5", "20"};
    const auto from_texts = series::Check_control_texts(texts, host);
    // A failed_figure of 0 means every figure passed; otherwise the reason is printed.
    ASSERT_EQ(from_texts.failed_figure, 0) << from_texts.reason;
    const auto typed = series::Check_control_figures(from_texts.control, host);
    ASSERT_EQ(typed.failed_figure, 0) << typed.reason;

    const series::Case_series case_series(typed.control, series::Texts_of(typed.control), Difference_test::unstandardized, host);
    const auto quiet = case_series.Compute("60", "100");
    ASSERT_TRUE(quiet.result) << quiet.error;
    EXPECT_TRUE(quiet.report_lines.empty());
    // results_hold_text false and no notes: the request only asks for the report lines.
    const auto reported = case_series.Compute("60", "100", series::Report_request{.wanted = true, .results_hold_text = false, .notes = {}});
    ASSERT_TRUE(reported.result);
    EXPECT_EQ(reported.result->deficit_x.t, quiet.result->deficit_x.t);
    EXPECT_EQ(reported.result->difference.t, quiet.result->difference.t);
    EXPECT_FALSE(reported.report_lines.empty());
}

struct Bad_figures_case {
    const char* name;
    analysis::Control_sample control;
    // The 1-based position of the first refused figure. The cases give 2 for the SD of X, 4 for
    // the SD of Y, 5 for the correlation and 6 for the sample size.
    int failed_figure;
};

class Typed_control_check : public testing::TestWithParam<Bad_figures_case> {};

TEST_P(Typed_control_check, StopsAtTheFirstBadFigureWithItsWarning)
{
    const auto& c = GetParam();
    series::Message_host host('.');
    const auto check = series::Check_control_figures(c.control, host);
    EXPECT_EQ(check.failed_figure, c.failed_figure);
    EXPECT_FALSE(check.reason.empty());
}

// Each case spoils a single figure, so the first refusal must name that figure.
INSTANTIATE_TEST_SUITE_P(Figures, Typed_control_check,
                         testing::Values(Bad_figures_case{"sd_x_zero", {100, 0, 100, 15, 0.5, 20, 20}, 2},
                                         Bad_figures_case{"sd_y_negative", {100, 15, 100, -1, 0.5, 20, 20}, 4},
                                         Bad_figures_case{"correlation_one", {100, 15, 100, 15, 1, 20, 20}, 5},
                                         Bad_figures_case{"sample_not_whole", {100, 15, 100, 15, 0.5, 20.5, 20}, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Case_series, ARefusedScoreNamesItsField)
{
    series::Message_host host('.');
    const auto check = series::Check_control_texts({"100", "15", "100", "15", "0.5", "20"}, host);
    const series::Case_series case_series(check.control, series::Texts_of(check.control), Difference_test::revised_standardized,
                                  host);
    // An empty X score must name field 7, and a non-numeric Y score field 8. Neither gives a
    // result, and each gives a reason.
    for (const auto& [x, y, field] : {std::tuple{"", "100", 7}, std::tuple{"60", "abc", 8}}) {
        const auto outcome = case_series.Compute(x, y);
        EXPECT_FALSE(outcome.result);
        EXPECT_EQ(outcome.failed_field, field);
        EXPECT_FALSE(outcome.error.empty());
    }
}

} // namespace

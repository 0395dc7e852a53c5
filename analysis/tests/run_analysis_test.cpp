// The compute command's order of steps, seen through a store step that
// records when it runs: no store after a bad field, the store before any
// computation, and nothing computed when the store fails.

#include <gtest/gtest.h>

#include <stdexcept>

#include "analysis.h"
#include "confidence_limits.h"
#include "recorder.h"
#include "worksheet_fixture.h"

using namespace analysis_test;
using platform::Recorder;

namespace {

analysis::Report_context Context(const std::array<std::string, 8>& texts)
{
    return {texts, Captions, "Benutzer Notizen:", {}, false, Title};
}

struct Store_log {
    std::vector<std::array<std::string, 8>> stored;
    size_t events_before_store = 0;
};

TEST(Run_analysis, BadFieldWarnsOnceAndStoresNothing)
{
    Recorder recorder;
    // A standard deviation of 0 in field 4; the later bad field 7 gets no
    // warning of its own.
    const std::array<std::string, 8> texts = {"100", "15", "100", "0", "0.5", "20", "x", "100"};
    Store_log log;
    auto outcome = analysis::Run_analysis(Context(texts), {analysis::Difference_test::revised_standardized},
                                          [&](const auto& accepted) { log.stored.push_back(accepted); });
    EXPECT_EQ(outcome.failed_field, 4);
    EXPECT_TRUE(log.stored.empty());
    EXPECT_FALSE(outcome.result);
    EXPECT_TRUE(outcome.report_lines.empty());
    EXPECT_EQ(recorder.Count(platform::Recorded_event::Kind::Warning), 1);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST(Run_analysis, StoresTheAcceptedTextsBeforeComputing)
{
    Recorder recorder;
    Store_log log;
    auto outcome = analysis::Run_analysis(Context(Worked_example), {analysis::Difference_test::unstandardized},
                                          [&](const auto& accepted) {
                                              log.stored.push_back(accepted);
                                          });
    ASSERT_EQ(log.stored.size(), 1u);
    EXPECT_EQ(log.stored.front(), Worked_example);
    EXPECT_EQ(outcome.failed_field, 0);
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(outcome.result->difference.kind, analysis::Difference_test::unstandardized);
    EXPECT_EQ(outcome.result->verdict, analysis::Verdict::classical_dissociation);
    EXPECT_FALSE(outcome.report_lines.empty());
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Run_analysis, AFailedStoreComputesNothingAndItsErrorComesOut)
{
    Recorder recorder;
    // Inputs whose limits cannot be computed: were the computation to run
    // first, its own error would come out instead of the store's.
    const std::array<std::string, 8> absurd = {"0", "0.0001", "0", "1", "0", "20", "999999", "0"};
    for (const auto& texts : {Worked_example, absurd}) {
        std::string error;
        try {
            analysis::Run_analysis(Context(texts), {analysis::Difference_test::revised_standardized},
                                   [](const auto&) { throw std::runtime_error("Disk full"); });
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "Disk full") << texts[6];
    }
    EXPECT_TRUE(recorder.events.empty());
}

TEST(Run_analysis, TheAbsurdInputsFailAfterTheStore)
{
    Recorder recorder;
    const std::array<std::string, 8> absurd = {"0", "0.0001", "0", "1", "0", "20", "999999", "0"};
    int stores = 0;
    EXPECT_THROW(analysis::Run_analysis(Context(absurd), {analysis::Difference_test::revised_standardized},
                                        [&](const auto&) { ++stores; }),
                 analysis::ESearch_range_error);
    EXPECT_EQ(stores, 1);
}

} // namespace

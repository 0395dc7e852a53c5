// Randomized runs of the whole analysis over texts the fields can hold (see
// field_text_draws.h). Each combination must end in one of three ways: one
// warning naming the first bad field; a report without "nan", "inf" or a
// negative probability or percentage, whose percentages lie within 0 to 100,
// p values within 0 to 1, and limits in order; or an exception with a
// message for the error box. No other message may come up. (That the stored
// control data read back as the values computed with is the worksheet's
// test: worksheet/tests/control_data_fuzz_test.cpp.)
//
// One run uses a fixed seed, another a new seed each time, printed so that
// a failure can be repeated: Fuzz_seed=<seed> repeats it.

#include <gtest/gtest.h>

#include <regex>

#include "analysis.h"
#include "field_text_draws.h"
#include "recorder.h"
#include "worksheet_fixture.h"

using namespace analysis_test;
using Kind = platform::Recorded_event::Kind;

namespace {

enum Exit_code {
    Warned = 10,
    Reported = 11,
    Failed_with_message = 12,
    Bad_warning = 20,
    Bad_report = 21,
    Empty_message = 22,
    Out_of_range = 23,
};

const std::map<int, std::string> Passing = {
    {Warned, "warned"}, {Reported, "reported"}, {Failed_with_message, "failed with message"}};

// Words that only a broken number prints.
const std::regex Broken_number(R"((\bnan\b|\binf|p\([a-z-]+\)= -|-[0-9]+[.,][0-9]*%))", std::regex::icase);

bool Within(double value, double lo, double hi) { return value >= lo && value <= hi; } // false for NaN

// The first figure of the result outside its range, or nothing.
std::optional<std::string> Out_of_range_figure(const analysis::Analysis_result& result)
{
    const auto percent_limits = [](const analysis::Interval& limits) {
        return Within(limits.lower, 0, 100) && Within(limits.upper, 0, 100) && limits.lower <= limits.upper;
    };
    const auto& difference = result.difference;
    const struct {
        const char* name;
        bool ok;
    } checks[] = {
        {"p of the difference, one-tailed", Within(difference.p_one_tailed, 0, 1)},
        {"p of the difference, two-tailed", Within(difference.p_two_tailed, 0, 1)},
        {"estimate of the difference", Within(difference.estimate, 0, 100)},
        {"limits of the difference", !difference.limits || percent_limits(*difference.limits)},
        {"p of the deficit on X", Within(result.deficit_x.p, 0, 1)},
        {"p of the deficit on Y", Within(result.deficit_y.p, 0, 1)},
        {"estimate of the deficit on X", Within(result.deficit_x.estimate, 0, 100)},
        {"estimate of the deficit on Y", Within(result.deficit_y.estimate, 0, 100)},
        {"limits of the deficit on X", percent_limits(result.deficit_x.limits)},
        {"limits of the deficit on Y", percent_limits(result.deficit_y.limits)},
    };
    for (const auto& check : checks)
        if (!check.ok) return check.name;
    return std::nullopt;
}

// The body of one run, in the child process: its exit code tells the outcome.
int Run_once(const Field_texts& texts)
{
    platform::Recorder recorder;
    int outcome = Reported;
    for (auto test : {analysis::Difference_test::unstandardized, analysis::Difference_test::revised_standardized}) {
        analysis::Report_context context{texts, Captions, "Benutzer Notizen:", {},
                                         test != analysis::Difference_test::unstandardized, Title};
        try {
            const auto run = analysis::Run_analysis(context, test, {});
            if (run.failed_field != 0)
                return recorder.events.size() == 1 && recorder.Count(Kind::Warning) == 1 ? Warned : Bad_warning;
            if (const auto figure = Out_of_range_figure(*run.result)) {
                std::fprintf(stderr, "out of range: %s\n", figure->c_str());
                return Out_of_range;
            }
            for (const auto& line : run.report_lines)
                if (std::regex_search(line, Broken_number)) {
                    std::fprintf(stderr, "broken line: %s\n", line.c_str());
                    return Bad_report;
                }
        } catch (const std::exception& e) {
            if (std::string(e.what()).empty()) return Empty_message;
            outcome = Failed_with_message;
        }
        if (!recorder.events.empty()) {
            std::fprintf(stderr, "unexpected message: %s\n", recorder.events.front().text.c_str());
            return Bad_warning;
        }
    }
    return outcome;
}

TEST(Fuzz, EveryCombinationEndsInAWarningAReportOrAnError) { Run_draws(20261217, Run_once, Passing); }

TEST(Fuzz, ANewSeedEachRunFindsTheSame) { Run_draws(Seed_of_this_run(), Run_once, Passing); }

} // namespace

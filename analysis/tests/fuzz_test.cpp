// Randomized runs of the whole analysis over texts the fields can hold (at
// most six characters of digits, point, minus and blank). Each combination
// runs in a child process with a time limit, and must end in one of three
// ways: one warning naming the first bad field; a report without "nan",
// "inf" or a negative probability or percentage; or an exception with a
// message for the error box.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <regex>
#include <sstream>

#include "analysis.h"
#include "single_case_tests.h"
#include "recorder.h"
#include "worksheet_fixture.h"

using namespace analysis_test;
using Kind = platform::Recorded_event::Kind;

namespace {

constexpr int Draws = 400;
// Generous: far above the slowest combination seen, so that only a hang
// (or a search that runs away) trips it.
constexpr unsigned Seconds_per_run = 60;

enum Exit_code { Warned = 10, Reported = 11, Failed_with_message = 12, Bad_warning = 20, Bad_report = 21, Empty_message = 22 };

const std::string Alphabet = "0123456789.- ";

class Field_texts {
public:
    explicit Field_texts(unsigned seed) : rng(seed) {}

    std::array<std::string, 8> Draw()
    {
        return {Number(true), Positive(), Number(true), Positive(), Correlation(), Sample(), Number(true), Number(true)};
    }

private:
    std::mt19937 rng;

    int Uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Uniform(1, 100) <= percent; }
    std::string Digits(int count)
    {
        std::string s;
        for (int i = 0; i < count; ++i) s += static_cast<char>('0' + Uniform(0, 9));
        return s;
    }
    // Any text of up to six characters of the alphabet.
    std::string Raw()
    {
        std::string s;
        for (int i = Uniform(0, 6); i > 0; --i) s += Alphabet[Uniform(0, static_cast<int>(Alphabet.size()) - 1)];
        return s;
    }
    // A plain decimal number of up to six characters.
    std::string Number(bool signed_ok)
    {
        if (Chance(15)) return Raw();
        std::string s = signed_ok && Chance(30) ? "-" : "";
        s += Digits(Uniform(0, 4));
        if (Chance(50)) s.append(".").append(Digits(Uniform(0, 5)));
        if (s.size() > 6) s.resize(6);
        return s;
    }
    std::string Positive() { return Number(Chance(5)); }
    std::string Correlation()
    {
        if (Chance(15)) return Raw();
        return std::string(Chance(40) ? "-." : ".") + Digits(Uniform(1, 4));
    }
    std::string Sample()
    {
        if (Chance(15)) return Raw();
        return Digits(Chance(85) ? Uniform(1, 3) : Uniform(4, 6));
    }
};

// Words that only a broken number prints.
const std::regex Broken_number(R"((\bnan\b|\binf|p\([a-z-]+\)= -|-[0-9]+[.,][0-9]*%))", std::regex::icase);

// The body of one run, in the child process: its exit code tells the outcome.
int Run_once(const std::array<std::string, 8>& texts)
{
    platform::Recorder recorder;
    auto checked = analysis::Read_and_check(texts, Captions);
    if (checked.failed_field != 0) return recorder.events.size() == 1 && recorder.Count(Kind::Warning) == 1 ? Warned : Bad_warning;
    if (!recorder.events.empty()) return Bad_warning;
    int outcome = Reported;
    for (int test_choice : {1, 2}) {
        analysis::Report_context context{texts, Captions, "Benutzer Notizen:", {}, test_choice == 2};
        try {
            const auto result = analysis::Compute_results(checked.inputs, analysis::Difference_test_of(test_choice));
            for (const auto& line : analysis::Report_lines(result, context))
                if (std::regex_search(line, Broken_number)) {
                    std::fprintf(stderr, "broken line: %s\n", line.c_str());
                    return Bad_report;
                }
        } catch (const std::exception& e) {
            if (std::string(e.what()).empty()) return Empty_message;
            outcome = Failed_with_message;
        }
    }
    return outcome;
}

std::string Describe(const std::array<std::string, 8>& texts)
{
    std::ostringstream out;
    for (const auto& t : texts) out << '"' << t << "\" ";
    return out.str();
}

TEST(Fuzz, EveryCombinationEndsInAWarningAReportOrAnError)
{
    Field_texts draw(20261217);
    std::map<int, int> outcomes;
    auto slowest = std::chrono::steady_clock::duration::zero();
    std::string slowest_texts;
    for (int i = 0; i < Draws; ++i) {
        auto texts = draw.Draw();
        auto start = std::chrono::steady_clock::now();
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(Seconds_per_run);
            _exit(Run_once(texts));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        auto took = std::chrono::steady_clock::now() - start;
        if (took > slowest) slowest = took, slowest_texts = Describe(texts);
        if (took > std::chrono::seconds(2))
            std::printf("draw %d took %.1f s: %s\n", i, std::chrono::duration<double>(took).count(), Describe(texts).c_str());
        ASSERT_TRUE(WIFEXITED(status)) << "draw " << i << " " << Describe(texts) << "ended by signal "
                                       << WTERMSIG(status) << " (time limit or crash)";
        int code = WEXITSTATUS(status);
        EXPECT_TRUE(code == Warned || code == Reported || code == Failed_with_message)
            << "draw " << i << " " << Describe(texts) << "outcome " << code;
        ++outcomes[code];
    }
    std::printf("warned %d, reported %d, failed with message %d; slowest %.0f ms: %s\n", outcomes[Warned],
                outcomes[Reported], outcomes[Failed_with_message],
                std::chrono::duration<double, std::milli>(slowest).count(), slowest_texts.c_str());
}

} // namespace

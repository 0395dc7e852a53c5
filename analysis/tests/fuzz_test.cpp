// Randomized runs of the whole analysis over texts the fields can hold (at
// most six characters of digits, point, minus and blank). Each combination
// runs in a child process with a time limit, and must end in one of three
// ways: one warning naming the first bad field; a report without "nan",
// "inf" or a negative probability or percentage, whose percentages lie
// within 0 to 100, p values within 0 to 1, and limits in order; or an
// exception with a message for the error box. No other message may come up,
// and the stored control data must read back as the six values computed with.
//
// One run uses a fixed seed, another a new seed each time, printed so that
// a failure can be repeated: Fuzz_seed=<seed> repeats it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <sstream>

#include "analysis.h"
#include "control_data_file.h"
#include "run_time_errors.h"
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

enum Exit_code {
    Warned = 10,
    Reported = 11,
    Failed_with_message = 12,
    Bad_warning = 20,
    Bad_report = 21,
    Empty_message = 22,
    Out_of_range = 23,
    Stored_wrongly = 24,
};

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

// The six control figures as the next start reads them from the stored file
// match those the run computed with. A lone minus sign (blanks aside)
// passes the check as 0 but is stored as typed, and reading stops there by
// design.
bool Stored_values_read_back(const std::string& path, const std::array<std::string, 8>& texts,
                             const analysis::Control_sample& control)
{
    const double computed[6] = {control.mX, control.sX, control.mY, control.sY, control.r, control.sample_size};
    std::array<std::string, 6> expected, shown;
    int readable = 6;
    for (int k = 0; k < 6; ++k) {
        std::string unblanked = texts[k];
        std::erase(unblanked, ' ');
        if (unblanked == "-" && readable == 6) readable = k;
        expected[k] = control_data::Shown_value(computed[k]);
    }
    try {
        control_data::Load(path, 6, [&](int field, const std::string& text) { shown[field - 1] = text; });
        if (readable != 6) return false;
    } catch (const platform::EInOutError& e) {
        if (readable == 6 || std::string(e.what()) != "Invalid numeric input") return false;
    }
    for (int k = 0; k < 6; ++k)
        if (shown[k] != (k < readable ? expected[k] : "")) {
            std::fprintf(stderr, "field %d stored as \"%s\" reads back as \"%s\", computed with %s\n", k + 1,
                         texts[k].c_str(), shown[k].c_str(), expected[k].c_str());
            return false;
        }
    return true;
}

// The body of one run, in the child process: its exit code tells the outcome.
int Run_once(const std::array<std::string, 8>& texts, const std::string& data_file)
{
    platform::Recorder recorder;
    int outcome = Reported;
    for (auto test : {analysis::Difference_test::unstandardized, analysis::Difference_test::revised_standardized}) {
        analysis::Report_context context{texts, Captions, "Benutzer Notizen:", {},
                                         test != analysis::Difference_test::unstandardized, Title};
        const auto store = [&](const std::array<std::string, 8>& accepted) { control_data::Save(data_file, accepted); };
        try {
            const auto run = analysis::Run_analysis(context, test, store);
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
        const auto checked = analysis::Read_and_check(texts, Captions);
        if (!Stored_values_read_back(data_file, texts, checked.inputs.control)) return Stored_wrongly;
    }
    return outcome;
}

std::string Describe(const std::array<std::string, 8>& texts)
{
    std::ostringstream out;
    for (const auto& t : texts) out << '"' << t << "\" ";
    return out.str();
}

// Runs the draws of one seed; on a failure names the seed to repeat it with.
void Run_draws(unsigned seed)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (repeat with Fuzz_seed=" + std::to_string(seed) + ")");
    std::string folder_pattern = (std::filesystem::temp_directory_path() / "fuzz_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder_pattern.data()), nullptr);
    const std::string data_file = control_data::Data_file_path(folder_pattern, "talvern.txt");
    Field_texts draw(seed);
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
            _exit(Run_once(texts, data_file));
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
    std::filesystem::remove_all(folder_pattern);
    std::printf("seed %u: warned %d, reported %d, failed with message %d; slowest %.0f ms: %s\n", seed,
                outcomes[Warned], outcomes[Reported], outcomes[Failed_with_message],
                std::chrono::duration<double, std::milli>(slowest).count(), slowest_texts.c_str());
}

TEST(Fuzz, EveryCombinationEndsInAWarningAReportOrAnError) { Run_draws(20261217); }

TEST(Fuzz, ANewSeedEachRunFindsTheSame)
{
    const char* repeat = std::getenv("Fuzz_seed");
    const unsigned seed = repeat ? static_cast<unsigned>(std::strtoul(repeat, nullptr, 10)) : std::random_device{}();
    std::printf("seed %u; repeat with Fuzz_seed=%u\n", seed, seed);
    Run_draws(seed);
}

} // namespace

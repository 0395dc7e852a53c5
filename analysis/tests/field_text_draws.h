#pragma once
// Randomized field texts for the fuzz tests of the whole run: texts the
// fields can hold (at most six characters of digits, point, minus and
// blank), and a harness that runs each drawn combination in a child process
// with a time limit, so that a hang or a crash fails the test instead of
// ending it. A run prints its seed; Fuzz_seed=<seed> repeats it.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <string_view>

namespace analysis_test {

using Field_texts = std::array<std::string, 8>;

inline constexpr int Draws = 400;
// Generous: far above the slowest combination seen, so that only a hang
// (or a search that runs away) trips it.
inline constexpr unsigned Seconds_per_run = 60;

class Field_text_draws {
public:
    explicit Field_text_draws(unsigned seed) : rng(seed) {}

    Field_texts Draw()
    {
        return {Number(true), Positive(), Number(true), Positive(), Correlation(), Sample(), Number(true), Number(true)};
    }

private:
    static constexpr std::string_view Alphabet = "0123456789.- ";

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

inline std::string Describe(const Field_texts& texts)
{
    std::ostringstream out;
    for (const auto& t : texts) out << '"' << t << "\" ";
    return out.str();
}

// Fuzz_seed when set, else a new seed; printed so that a failure can be
// repeated.
inline unsigned Seed_of_this_run()
{
    const char* repeat = std::getenv("Fuzz_seed");
    const unsigned seed = repeat ? static_cast<unsigned>(std::strtoul(repeat, nullptr, 10)) : std::random_device{}();
    std::printf("seed %u; repeat with Fuzz_seed=%u\n", seed, seed);
    return seed;
}

// Runs the draws of one seed, each through run_once in a child process whose
// exit code is run_once's result; a code not among passing (by name) fails
// the draw. On a failure names the seed to repeat it with.
inline void Run_draws(unsigned seed, const std::function<int(const Field_texts&)>& run_once,
                      const std::map<int, std::string>& passing)
{
    SCOPED_TRACE("seed " + std::to_string(seed) + " (repeat with Fuzz_seed=" + std::to_string(seed) + ")");
    Field_text_draws draw(seed);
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
            _exit(run_once(texts));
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
        EXPECT_TRUE(passing.contains(code)) << "draw " << i << " " << Describe(texts) << "outcome " << code;
        ++outcomes[code];
    }
    std::string counts;
    for (const auto& [code, name] : passing)
        counts += (counts.empty() ? "" : ", ") + name + " " + std::to_string(outcomes[code]);
    std::printf("seed %u: %s; slowest %.0f ms: %s\n", seed, counts.c_str(),
                std::chrono::duration<double, std::milli>(slowest).count(), slowest_texts.c_str());
}

} // namespace analysis_test

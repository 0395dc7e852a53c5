#include "program.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base_rates_command.h"
#include "change_command.h"
#include "deficit_command.h"
#include "dissociation_command.h"
#include "message_text.h"
#include "path_check.h"
#include "power_command.h"
#include "profile_command.h"

namespace cli {

namespace {

using Command = int (*)(int, const char* const*, std::ostream&, std::ostream&, const Environment&);

struct Subcommand {
    std::string_view name;
    Command run;
};

// Every subcommand, in the order the messages list them.
constexpr Subcommand Subcommands[] = {
    {"dissociation", Run_dissociation_command},
    {"deficit", Run_deficit_command},
    {"power", Run_power_command},
    {"base-rates", Run_base_rates_command},
    {"profile", Run_profile_command},
    {"change", Run_change_command},
};

std::string Lower(std::string_view word)
{
    std::string lower(word);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower;
}

// Edits (insertions, deletions, substitutions, swaps of neighbours) that
// turn one word into the other.
size_t Edit_distance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// The subcommand a word was probably meant to be: the same letters in
// another case, at most two edits away, or a start of three letters or more.
const Subcommand* Meant(std::string_view word)
{
    const std::string lower = Lower(word);
    for (const auto& subcommand : Subcommands) {
        const std::string name(subcommand.name);
        const bool start = lower.size() >= 3 && name.starts_with(lower);
        if (start || Edit_distance(lower, name) <= 2) return &subcommand;
    }
    return nullptr;
}

// A first argument that names no file and looks like a word rather than a
// file name (no extension, no folder) but close to a subcommand's name is a
// mistyped subcommand; anything else stays the patients file, as ever.
const Subcommand* Mistyped(std::string_view word)
{
    if (word.empty() || word.front() == '-' || word.find_first_of("./\\") != std::string_view::npos) return nullptr;
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::path(word), error) || error) return nullptr;
    return Meant(word);
}

std::string Listed_subcommands()
{
    std::string list;
    for (size_t i = 0; i < std::size(Subcommands); ++i)
        list += std::string(i == 0 ? "" : i + 1 == std::size(Subcommands) ? " and " : ", ") +
                std::string(Subcommands[i].name);
    return list;
}

int Run_subcommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err, const Environment& env)
{
    const std::string_view first = argc > 1 ? argv[1] : "";
    for (const auto& subcommand : Subcommands)
        if (first == subcommand.name) return subcommand.run(argc - 1, argv + 1, out, err, env);
    if (const Subcommand* meant = Mistyped(first)) {
        err << "talvern-cli: unknown subcommand \"" << first << "\" (did you mean " << meant->name
            << "?); the subcommands are " << Listed_subcommands()
            << ", and without one a patients file follows the options\nRun with --help for the options.\n";
        return Exit_failure;
    }
    // Without a subcommand the dissociation analysis runs.
    return Run_dissociation_command(argc, argv, out, err, env);
}

} // namespace

int Run_program(int argc, const char* const* argv, std::ostream& out, std::ostream& err, const Environment& env)
{
    // Every subcommand checks its file names before it reads anything; a
    // file fault found there ends any of them alike.
    try {
        return Run_subcommand(argc, argv, out, err, env);
    } catch (const Path_error& e) {
        err << series::Escaped(e.what()) << '\n';
    }
    return Exit_failure;
}

} // namespace cli

#include "program.h"

#include <string_view>

#include "deficit_command.h"
#include "dissociation_command.h"
#include "message_text.h"
#include "path_check.h"
#include "power_command.h"

namespace cli {

namespace {

int Run_subcommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err, const Environment& env)
{
    if (argc > 1 && std::string_view(argv[1]) == "power") return Run_power_command(argc - 1, argv + 1, out, err, env);
    // The subcommand, if any; without one the dissociation analysis runs.
    const std::string_view subcommand = argc > 1 ? argv[1] : "";
    if (subcommand == "deficit") return Run_deficit_command(argc - 1, argv + 1, out, err, env);
    if (subcommand == "dissociation") return Run_dissociation_command(argc - 1, argv + 1, out, err, env);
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
        err << Escaped(e.what()) << '\n';
    }
    return Exit_failure;
}

} // namespace cli

#pragma once
// How a subcommand ends: help on standard output, a usage error with the
// hint to --help, or the run whose failures (a file, a refused input, an
// output that cannot be written) end it with status 1 and their message.

#include <ostream>
#include <string>

#include <CLI/CLI.hpp>

#include "command_parts.h"
#include "output_file.h"

namespace cli {

// Parses with parse(), then runs run(); both are callables.
template <class Parse, class Run>
int Parse_and_run(const CLI::App& app, const std::string& name, std::ostream& out, std::ostream& err, Parse&& parse,
                  Run&& run)
{
    try {
        parse();
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return Exit_all_computed;
    } catch (const CLI::ParseError& e) {
        err << "talvern-cli " << name << ": " << e.what() << "\nRun with --help for the options.\n";
        return Exit_failure;
    }
    try {
        return run();
    } catch (const Command_error& e) {
        err << e.what() << '\n';
    } catch (const Output_error& e) {
        err << e.what() << '\n';
    }
    return Exit_failure;
}

} // namespace cli

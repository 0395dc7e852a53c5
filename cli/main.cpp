// The command-line program's entry: the desktop program's decimal separator
// for the reports, progress only when standard error is a terminal,
// temporary files removed on a signal, and a failing standard output or a
// lack of memory reported as a failure. No exception leaves main: one that
// no subcommand expected is reported, with status 1, as the program's own.

#include <clocale>
#include <iostream>
#include <new>
#include <unistd.h>

#include "locale_separator.h"
#include "message_text.h"
#include "program.h"
#include "signals.h"
#include "standard_output.h"

int main(int argc, char* argv[])
{
    cli::Remove_temporary_files_on_signals();
    std::setlocale(LC_ALL, "");
    cli::Environment env;
    env.decimal_separator = platform::Environment_decimal_separator();
    // Numbers are formatted with the separator given to the host, so the C
    // library keeps writing points, as in the desktop program.
    std::setlocale(LC_NUMERIC, "C");
    env.show_progress = ::isatty(STDERR_FILENO) != 0;
    env.standard_input = &std::cin;
    std::ios::sync_with_stdio(false);
    cli::Descriptor_buffer standard_output(STDOUT_FILENO);
    std::ostream out(&standard_output);
    int status = cli::Exit_failure;
    try {
        status = cli::Run_program(argc, argv, out, std::cerr, env);
    } catch (const std::bad_alloc&) {
        // Caught, so that the temporary files go as the stack unwinds.
        std::cerr << "talvern-cli: out of memory\n";
        return cli::Exit_failure;
    } catch (const std::exception& e) {
        std::cerr << "talvern-cli: " << series::Escaped(e.what()) << '\n';
        return cli::Exit_failure;
    } catch (...) {
        std::cerr << "talvern-cli: an unexpected failure\n";
        return cli::Exit_failure;
    }
    out.flush();
    if (!out && status != cli::Exit_failure) {
        // What the run did not report itself, such as the help text.
        std::cerr << "standard output: " << cli::Failure_of(out) << '\n';
        return cli::Exit_failure;
    }
    return status;
}

// The command-line program's entry: the desktop program's decimal separator
// for the reports, and progress only when standard error is a terminal.

#include <clocale>
#include <iostream>
#include <unistd.h>

#include "locale_separator.h"
#include "program.h"

int main(int argc, char* argv[])
{
    std::setlocale(LC_ALL, "");
    cli::Environment env;
    env.decimal_separator = platform::Environment_decimal_separator();
    // Numbers are formatted with the separator given to the host, so the C
    // library keeps writing points, as in the desktop program.
    std::setlocale(LC_NUMERIC, "C");
    env.show_progress = ::isatty(STDERR_FILENO) != 0;
    std::ios::sync_with_stdio(false);
    return cli::Run_program(argc, argv, std::cout, std::cerr, env);
}

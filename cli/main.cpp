// The command-line program's entry: the locale's decimal separator for the
// reports, and progress only when standard error is a terminal.

#include <clocale>
#include <iostream>
#include <unistd.h>

#include "program.h"

int main(int argc, char* argv[])
{
    std::setlocale(LC_ALL, "");
    const char* point = std::localeconv()->decimal_point;
    cli::Environment env;
    if (point && point[0] != '\0' && point[1] == '\0') env.decimal_separator = point[0];
    // Numbers are formatted with the separator given to the host, so the C
    // library keeps writing points, as in the desktop program.
    std::setlocale(LC_NUMERIC, "C");
    env.show_progress = ::isatty(STDERR_FILENO) != 0;
    env.standard_input = &std::cin;
    std::ios::sync_with_stdio(false);
    return cli::Run_program(argc, argv, std::cout, std::cerr, env);
}

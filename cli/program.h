#pragma once
// The command-line program as a function: the arguments and the two output
// streams in, the exit status out. main() adds only what comes from the
// process (the locale's decimal separator, whether standard error is a
// terminal).

#include <istream>
#include <ostream>

namespace cli {

struct Environment {
    char decimal_separator = '.'; // of the reports, from the locale
    bool show_progress = false;   // standard error is a terminal
    std::istream* standard_input = nullptr; // what "-" as the patients file reads
};

// Exit statuses.
inline constexpr int Exit_all_computed = 0;
inline constexpr int Exit_failure = 1; // usage, file, control sample; nothing written
inline constexpr int Exit_rows_failed = 2;

int Run_program(int argc, const char* const* argv, std::ostream& out, std::ostream& err, const Environment& env);

} // namespace cli

#pragma once
// The program's own arguments: --help and --version answer on standard
// output and end the program before any window opens. Every other argument
// is left as it was (to the toolkit, which reads its own, or ignored).

#include <optional>
#include <ostream>

// When argv holds --help or --version (the first of them counts), writes its
// answer to out and gives the exit status; otherwise nothing.
std::optional<int> Answer_information_arguments(int argc, const char* const* argv, std::ostream& out);

#pragma once
// "talvern-cli power": the power of a single-case test for a given number
// of controls, or the smallest number of controls that reaches a given
// power, for planning a study. The options become a typed question at
// parsing; the figures come from the analysis library; the table is written
// as CSV or JSON like the case series' table.

#include <ostream>

#include "program.h"

namespace cli {

// argv[0] is the word "power"; the options follow it.
int Run_power_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      const Environment& env);

} // namespace cli

#pragma once
// talvern-cli base-rates: how often a healthy person shows j or more
// abnormal scores (or abnormal differences) across a battery, from the
// tests' correlation matrix. One table row per count j.

#include <ostream>

#include "program.h"

namespace cli {

// argv[0] is the subcommand's name. Exit statuses as Run_program's.
int Run_base_rates_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                           const Environment& env);

} // namespace cli

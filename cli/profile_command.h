#pragma once
// talvern-cli profile: how unusual each patient's whole profile of k scores
// is against controls (Mahalanobis index, Hotelling's test, the percentage
// of the population with a more unusual profile), or of a given index alone.
// One table row per patient.

#include <ostream>

#include "program.h"

namespace cli {

// argv[0] is the subcommand's name. Exit statuses as Run_program's.
int Run_profile_command(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                        const Environment& env);

} // namespace cli

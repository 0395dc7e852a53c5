#pragma once
// The eight input captions, the program's title, and a set of field texts that pass every
// check (the worked example: a patient far below the mean on X only).

#include <array>
#include <string>

#include "input_captions.h"

namespace analysis_test {

inline const std::array<std::string, 8>& Captions = analysis::Input_captions;

// The desktop program's title, as the golden reports begin.
inline const std::string Title = "TALVERN_Deutsche.EXE: Auf Dissoziationen in Einzelfallstudien testen";

inline const std::array<std::string, 8> Worked_example = {"100", "15", "100", "15", "0.5", "20", "60", "100"};

} // namespace analysis_test

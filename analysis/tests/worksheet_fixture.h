#pragma once
// The worksheet's eight captions and a set of field texts that pass every
// check (the worked example: a patient far below the mean on X only).

#include <array>
#include <string>

#include "worksheet_texts.h"

namespace analysis_test {

inline const std::array<std::string, 8>& Captions = worksheet::Input_captions;

inline const std::array<std::string, 8> Worked_example = {"100", "15", "100", "15", "0.5", "20", "60", "100"};

} // namespace analysis_test

#pragma once
// The worksheet's eight captions and a set of field texts that pass every
// check (the worked example: a patient far below the mean on X only).

#include <array>
#include <string>

namespace analysis_test {

inline const std::array<std::string, 8> Captions = {
    "Durchschnitt der normativen Gruppe im Test X:",
    "Standardabweichung der normativen Gruppe im Test X:",
    "Durchschnitt der normativen Gruppe im Test Y:",
    "Standardabweichung der normativen Gruppe im Test Y:",
    "Korrelation zwischen Test X und Y der normativen Gruppe:",
    "Stichprobenumfang der normativen Gruppe:",
    "Testergebnis der Person im Test X:",
    "Testergebnis der Person im Test Y:",
};

inline const std::array<std::string, 8> Worked_example = {"100", "15", "100", "15", "0.5", "20", "60", "100"};

} // namespace analysis_test

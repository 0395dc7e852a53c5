#pragma once
// The names of the eight inputs of an analysis, as the report lists them and
// as the checks' warnings name them. The worksheet shows them as its labels.

#include <array>
#include <string>

namespace analysis {

inline const std::array<std::string, 8> Input_captions = {
    "Durchschnitt der normativen Gruppe im Test X:",
    "Standardabweichung der normativen Gruppe im Test X:",
    "Durchschnitt der normativen Gruppe im Test Y:",
    "Standardabweichung der normativen Gruppe im Test Y:",
    "Korrelation zwischen Test X und Y der normativen Gruppe:",
    "Stichprobenumfang der normativen Gruppe:",
    "Testergebnis der Person im Test X:",
    "Testergebnis der Person im Test Y:",
};

// The caption of the user's notes in the report.
inline const std::string Comments_caption = "Benutzer Notizen:";

} // namespace analysis

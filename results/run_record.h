#pragma once
// One run as the viewer keeps it: the figures the analysis returned and the
// worksheet's notes at that moment, which name the patient in the picture.

#include <string>
#include <vector>

#include "analysis_types.h"

struct Run_record {
    analysis::Analysis_result result;
    std::vector<std::string> notes; // line by line, as the report quotes them
};

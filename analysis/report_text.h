#pragma once
// The report of one run, line by line, with the numbers in the decimal
// separator of the user's regional settings.

#include <array>
#include <string>
#include <vector>

#include "analysis.h"
#include "single_case_tests.h"

namespace analysis {

// The accompanying article as the report's header breaks it, three lines
// that each begin with a blank; the worksheet's description quotes it too.
extern const std::array<std::string, 3> Article_reference;

// The report lines to append to the results viewer.
std::vector<std::string> Report_lines(const Results& results, int test_choice, const Report_context& context);

} // namespace analysis

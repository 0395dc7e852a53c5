#pragma once
// The report of one run, line by line, with the numbers in the decimal
// separator of the user's regional settings.

#include <array>
#include <string>
#include <vector>

#include "analysis_types.h"

namespace analysis {

// The accompanying article as the report's header breaks it, three lines
// that each begin with a blank; the worksheet's description quotes it too.
extern const std::array<std::string, 3> Article_reference;

// What the report quotes besides the figures: the fields as typed with their
// captions, the user's notes, whether a separator line goes first, and the
// title of the program that writes it.
struct Report_context {
    std::array<std::string, 8> field_texts;
    std::array<std::string, 8> label_captions;
    std::string comments_caption;           // caption of lblComments
    std::vector<std::string> comment_lines; // lines of memoComments
    bool results_hold_text = false;         // memoResults already holds a line
    std::string application_title;          // the report's first line
};

// The report lines to append to the results viewer.
std::vector<std::string> Report_lines(const Analysis_result& result, const Report_context& context);

} // namespace analysis

#pragma once
// The German report of one patient's change over time, in the style of the
// program's other reports: the inputs, the regression of retest on
// baseline, the exact test with the percentage and the effect size and
// their intervals, a sentence on a decline or a gain, the reliable-change
// indices and, when computed, the Bayesian test. The lines carry no
// separator line; Report_writer's caller puts one before every report but
// the first.

#include <string>
#include <vector>

#include "change_rows.h"

namespace series {

struct Change_report_context {
    std::string patient;          // the id, quoted as the user's note
    char decimal_separator = '.'; // of the numbers
};

std::vector<std::string> Change_report_lines(const analysis::Change_controls& controls,
                                             const analysis::Change_scores& patient, const Change_row& row,
                                             const Change_row_options& options, const Change_report_context& context);

// The short report of a patient not computed: the title, the id and the
// reason, so that the reports and the table's rows match one to one.
std::vector<std::string> Change_failed_report_lines(const std::string& patient, const std::string& reason);

} // namespace series

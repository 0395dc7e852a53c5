// The names the page knows a change fault, a figure and an index by: see
// change_names.h.

#include "change_names.h"

namespace web {

// Each fault maps to a word spelled like its enumerator, for the page and the table's error
// column. The switch has no default, so a value outside the listed enumerators falls through to
// the "not_finite" return after it.
std::string_view Change_fault_name(analysis::Change_fault fault)
{
    using analysis::Change_fault;
    switch (fault) {
    case Change_fault::too_few_controls: return "too_few_controls";
    case Change_fault::correlation_out_of_range: return "correlation_out_of_range";
    case Change_fault::sd_not_positive: return "sd_not_positive";
    case Change_fault::reliability_out_of_range: return "reliability_out_of_range";
    case Change_fault::level_out_of_range: return "level_out_of_range";
    case Change_fault::not_finite: return "not_finite";
    }
    return "not_finite";
}

// This uses the same scheme for the figure a refusal names, and a value outside the listed cases
// gives "n". Refusal_text in the change table joins this name with the fault's name and the
// figure's value.
std::string_view Change_figure_name(analysis::Change_figure figure)
{
    using analysis::Change_figure;
    switch (figure) {
    case Change_figure::n: return "n";
    case Change_figure::baseline_mean: return "baseline_mean";
    case Change_figure::baseline_sd: return "baseline_sd";
    case Change_figure::retest_mean: return "retest_mean";
    case Change_figure::retest_sd: return "retest_sd";
    case Change_figure::r: return "r";
    case Change_figure::reliability: return "reliability";
    case Change_figure::level: return "level";
    case Change_figure::patient_baseline: return "patient_baseline";
    case Change_figure::patient_retest: return "patient_retest";
    case Change_figure::control_score: return "control_score";
    case Change_figure::distance_from_predicted: return "distance_from_predicted";
    case Change_figure::observed_change: return "observed_change";
    }
    return "n";
}

// The index names become the change table's column names rci_<name>_z and rci_<name>_p, so
// renaming one renames those columns. A value outside the listed cases gives "plain".
std::string_view Change_index_name(analysis::Change_index index)
{
    using analysis::Change_index;
    switch (index) {
    case Change_index::plain: return "plain";
    case Change_index::practice: return "practice";
    case Change_index::practice_two_sem: return "practice_two_sem";
    case Change_index::practice_sd_diff: return "practice_sd_diff";
    case Change_index::practice_pooled: return "practice_pooled";
    case Change_index::srb_population: return "srb_population";
    case Change_index::srb_sample: return "srb_sample";
    }
    return "plain";
}

} // namespace web

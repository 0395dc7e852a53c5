#pragma once
// One patient's row of change over time: the exact test of the retest
// against the score the controls' regression on the baseline predicts, the
// reliable-change indices and, when asked, the Bayesian test (all computed
// in analysis/change_over_time.h), as the table's typed cells. Every caller
// (the command line, the R package) converts its options once into
// Change_row_options and calls this; nothing here words a fault.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "bayesian_covariate_deficit.h"
#include "cell.h"
#include "change_over_time.h"

namespace series {

// The controls: their summary figures, or their raw scores, which give the
// same bits as the covariate deficit test on the same scores.
using Change_control_sample = std::variant<analysis::Change_controls, std::vector<analysis::Change_scores>>;

struct Change_row_options {
    analysis::Change_options change;             // alternative, level, reliability
    std::optional<analysis::Draw_options> bayes; // the Bayesian test, when asked for
};

// The columns, in order: id, t1, t2, the exact test, the indices, with
// bayes the Bayesian test's columns with draws and seed, and error.
const std::vector<std::string>& Change_column_names(bool bayes);

// The controls' summary figures (raw scores summarised, SDs on n - 1).
// Throws analysis::EChange_refused for raw scores too few or not finite.
analysis::Change_controls Change_figures_of(const Change_control_sample& controls);

// What refuses every patient alike: a fault of the controls' figures, the
// reliability or the level; nothing when the run can go on.
std::optional<analysis::Change_refusal> Change_controls_problem(const Change_control_sample& controls,
                                                                const Change_row_options& options);

struct Change_row {
    analysis::Change_over_time exact;
    std::optional<analysis::Bayesian_covariate_deficit> bayes;
};

// One patient's tests. Throws analysis::EChange_refused for the patient's
// own fault (a score not finite), and the analysis's errors of a Bayesian
// test that cannot run.
Change_row Change_row_of(const Change_control_sample& controls, const analysis::Change_scores& patient,
                         const Change_row_options& options);

// The cells of a computed row, in the order of Change_column_names; error
// is empty but where a limit lies beyond the search's range (that cell is
// empty then, every other figure is there).
std::vector<Cell> Change_cells(const std::string& id, const analysis::Change_scores& patient, const Change_row& row);
// The cells of a row that was not computed: id, the scores as read, the
// reason.
std::vector<Cell> Change_failed_cells(const std::string& id, const std::optional<analysis::Change_scores>& patient,
                                      const std::string& reason, bool bayes);

} // namespace series

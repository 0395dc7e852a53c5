#pragma once
// The dissociation table with covariates: each of two tasks against the
// score predicted from the patient's covariates (the exact test), and with
// the extras the Bayesian deficit test with covariates on each task and the
// Bayesian standardized difference test with covariates. There is no
// classical difference test with covariates: its columns stay empty, and the
// verdict applies the usual criteria to the covariate-adjusted tests (so it
// needs the extras' difference test, and is empty without them); the column
// note, before error, says so in each computed row.

#include <optional>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "bayesian_covariate_difference.h"
#include "cell.h"
#include "row_cells.h"

namespace series {

struct Covariate_dissociation_options {
    std::vector<std::string> tasks = {"x", "y"};
    std::vector<std::string> covariates;
    // The extras' draws; none: the exact tests alone.
    std::optional<analysis::Draw_options> extras;
};

// Those of the dissociation without covariates, with note before error.
std::vector<std::string> Covariate_dissociation_columns(bool extras);

// The row of a patient: values are the scores on X and Y, then the
// covariates. Throws the analysis's own errors (see row_errors.h).
Computed_row Covariate_dissociation_row(const std::string& id, const Covariate_dissociation_options& options,
                                        const analysis::Two_task_model& model, const analysis::Vector& values);

// The row of a patient not computed, with the reason.
std::vector<Cell> Covariate_dissociation_failed_row(const std::string& id, const Covariate_dissociation_options& options,
                                                    const std::string& error);

} // namespace series

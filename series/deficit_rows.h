#pragma once
// The deficit table: one task per patient against the control sample, the
// deficit test or with covariates the test of the obtained against the
// predicted score, and with Bayesian draws the Bayesian test beside it. Its
// columns, and one patient's row from the patient's typed values.

#include <optional>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "cell.h"
#include "covariate_deficit_test.h"
#include "covariate_model.h"
#include "row_cells.h"

namespace series {

struct Deficit_options {
    std::string task = "x";
    std::vector<std::string> covariates;
    analysis::Test_options test{analysis::Alternative::less, 0.95, true};
    // The Bayesian test's draws; none: the exact test alone.
    std::optional<analysis::Draw_options> bayes;
};

std::vector<std::string> Deficit_columns(bool bayes);

// The covariates as the table names the model: "age+education".
std::string Model_name(const std::vector<std::string>& covariates);

// The row of a patient: values are the task's score, then the covariates in
// the order of options.covariates. Throws the analysis's own errors (see
// row_errors.h); a covariate outside the controls' range is a note on the
// first covariate.
Computed_row Deficit_row(const std::string& id, const Deficit_options& options, const analysis::Covariate_model& model,
                         const analysis::Vector& values);

// The row of a patient not computed, with the reason.
std::vector<Cell> Deficit_failed_row(const std::string& id, const Deficit_options& options, const std::string& error);

// Why a covariate makes the predicted score an extrapolation, for a model
// fitted from summary figures (ranges unknown) or from raw scores.
std::string Extrapolation_reason(const analysis::Covariate_model& model);

} // namespace series

#pragma once
// The page's table of change over time: its columns and one patient's cells,
// the exact test's figures, the seven reliable-change indices and, with the
// Bayesian route, its figures; a refused row keeps its id and scores and
// names the fault in the error column.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bayesian_covariate_deficit.h"
#include "cell.h"
#include "change_over_time.h"

namespace web {

struct Change_row {
    std::string id;
    analysis::Change_scores patient;
    std::optional<analysis::Change_over_time> exact;
    std::optional<analysis::Bayesian_covariate_deficit> bayes;
    std::optional<analysis::Change_refusal> refusal;
    std::string error; // a row that could not be read or searched
};

const std::vector<std::string>& Change_column_names(bool bayes);
std::vector<series::Cell> Change_cells(const Change_row& row, bool bayes);

// The names the table and the page know a fault, a figure and an index by.
std::string_view Change_fault_name(analysis::Change_fault fault);
std::string_view Change_figure_name(analysis::Change_figure figure);
std::string_view Change_index_name(analysis::Change_index index);

} // namespace web

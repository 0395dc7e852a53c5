#pragma once
// The deficit table's words beside its figures, on request: a label for the
// patient's percentile rank (column label, after pct_median) and one
// sentence for the row (column sentence, before error), in English or
// German. Without either the table's columns and cells are left as they are.
//
// The label is of pct, the percentage of controls below the patient (the
// table's point estimate). The sentence quotes the row's own cells and calls
// a result significant at alpha = .05, whatever the intervals' level.

#include <optional>
#include <string>
#include <vector>

#include "cell.h"
#include "covariate_model.h"
#include "deficit_rows.h"
#include "percentile_labels.h"
#include "row_cells.h"
#include "sentence_numbers.h"

namespace series {

struct Deficit_wording {
    bool sentences = false;
    std::optional<Percentile_scheme> labels;
    Language language = Language::en;
};

// The deficit table's columns with the wording's columns inserted.
std::vector<std::string> Worded_deficit_columns(const std::vector<std::string>& columns,
                                                const Deficit_wording& wording);

// Rows with the wording's cells: a computed row's from its own figures, a
// failed row's empty. columns are the table's columns without the wording's.
Row_cells_of Worded_deficit_cells(const Row_cells_of& cells, const std::vector<std::string>& columns,
                                  const Deficit_wording& wording, const Deficit_options& options,
                                  const analysis::Covariate_model& model);

} // namespace series

#pragma once
// The base rates of abnormal scores as every caller (the command line, the
// R package) speaks of them: the rules' and tails' names, the table's columns
// and its rows as typed cells. Free of file formats, so that the R package
// compiles it with the analysis.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base_rates.h"
#include "cell.h"

namespace series {

// "low", "deviation", "pairwise".
std::optional<analysis::Base_rate_rule> Base_rate_rule_of(std::string_view name);
std::string Base_rate_rule_name(analysis::Base_rate_rule rule);
// "two", "low".
std::optional<analysis::Deviation_tail> Deviation_tail_of(std::string_view name);
std::string Deviation_tail_name(analysis::Deviation_tail tail);

// j, p, se: P(j or more abnormal) and its Monte Carlo standard error.
const std::vector<std::string>& Base_rate_columns();

// One row per count j, in the order of the columns.
std::vector<std::vector<Cell>> Base_rate_cells(const analysis::Base_rate_result& result);

// The number of scores (or pairs, for the pairwise rule) the rule counts
// among k tests.
int Counted_statistics(analysis::Base_rate_rule rule, int k);

} // namespace series

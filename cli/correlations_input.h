#pragma once
// The correlation matrix of --correlations: a CSV matrix (correlation_file.h)
// or a norms JSON file, whose correlations and names are taken.

#include <optional>
#include <ostream>
#include <string>

#include "correlation_file.h"
#include "number_grammar.h"

namespace cli {

// Reads the file; the encoding line goes to notes. Throws Command_error with
// the file's name and the place of the fault.
series::Named_correlations Load_correlations(const std::string& path, std::optional<series::Decimal_mark> decimal,
                                             std::ostream& notes);

} // namespace cli

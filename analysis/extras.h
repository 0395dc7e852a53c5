#pragma once
// The effect sizes and the Bayesian tests of one analysis, asked for beside
// the significance tests.

#include "analysis_types.h"

namespace analysis {

// Z-CC of each score with its 95% interval from the noncentrality limits the
// analysis already found, and the Bayesian deficit and standardized
// difference tests over the draws of options. Throws
// EBayesian_argument_error for inputs the draws cannot start from.
// in_parallel: the difference test on a thread of its own (where none can
// start, on this one), for the same figures sooner.
Extras Compute_extras(const Analysis_result& result, const Draw_options& options, bool in_parallel = false);

} // namespace analysis

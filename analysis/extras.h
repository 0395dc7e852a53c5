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

// Draws ahead the posterior samples that Compute_extras over options asks for
// with these control figures (n, and r for the difference test), so that a
// run that follows, on any thread, only evaluates them; a run that asks
// while they are being drawn waits for them. Computes no figures. Throws
// EBayesian_argument_error where the draws cannot start.
void Prepare_extras(const Control_sample& control, const Draw_options& options);

} // namespace analysis

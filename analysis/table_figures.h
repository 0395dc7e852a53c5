#pragma once
// The figures of one analysis as the tables of the command line and the page
// print them, with every digit right: p values and percentages from the t
// tail computed directly, the limits' percentages from the normal
// distribution function of the searched noncentrality. The desktop's report
// keeps its own fixed approximations (the closed-form t series with 2/pi to
// nine digits, the Simpson normal integral), whose rounded figures it prints;
// these are the same quantities without them.

#include "analysis_types.h"

namespace analysis {

// One limit of an abnormality estimate: the percentage and the standardized
// score (Z-CC) at the searched noncentrality. NaN where the search would leave
// its range.
struct Table_limit {
    double percent;
    double z;
};

// The limit at the noncentrality delta the search found for (df, v, q), with
// z = delta times z_per_delta as the caller formed it. The search places
// delta within about 1e-6 (more where the distribution function's error
// blurs the root): each figure is rounded to the decimal place of its error,
// so that it prints only the digits it holds.
Table_limit Table_limit_of(double z, double z_per_delta, double df, double v, Extended q);

// value rounded to the decimal place of error (the place of the error's
// leading digit, rounded up): 4.35936693 with error 9.5e-7 gives 4.359367.
// Unchanged where the error lies below a double's seventeenth digit; 0 where
// it exceeds the value.
double Rounded_to_error(double value, double error);

struct Table_deficit {
    double p = 0;        // one-tailed
    double estimate = 0; // percentage of controls below the patient
    Interval limits;
    Interval zcc;        // the limits of Z-CC
};

struct Table_figures {
    double p_one_tailed = 0, p_two_tailed = 0;
    double estimate = 0; // percentage with a larger discrepancy
    Interval limits;     // the unstandardized test's; NaN for the revised one
    Table_deficit x, y;
    // Some limit lies beyond the range of the search: it is NaN, every other
    // figure is there.
    bool limits_out_of_range = false;
};

// The table's figures of result, which Compute_results or Compute_tests made
// (the limits the analysis found are reused, those it did not search are
// searched here). Never throws for a limit out of range.
Table_figures Exact_figures(const Analysis_result& result);

// The one-tailed p of t on df and the percentage of controls below it, from
// the directly computed tail.
struct Tail_figures {
    double p;
    double percent_below;
};
Tail_figures Tail_figures_of(double t, int df);

} // namespace analysis

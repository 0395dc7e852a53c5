#pragma once
// The smallest number of controls whose power reaches a target: n runs
// upward from the test's smallest n, one at a time, and the search stops at
// the first n whose power reaches the target. Since the power levels off
// well below 1 for a single case (the patient's own variability stays
// whatever the size of the control sample), it also stops when the power
// gains less than a given step from n - 1 to n and reports the target as not
// reachable, with that n and its power. Weak where the power climbs slowly
// and steadily: a small step gain then stops early, and a target may be met
// at some larger n all the same.

#include <functional>
#include <vector>

#include "power_types.h"

namespace analysis {

inline constexpr double Default_step_gain = 0.005;

struct Power_at_n {
    int n = 0;
    double power = 0;
};

enum class Search_stop {
    reached,          // the last n tried has the target power
    gain_too_small,   // the last step gained less than the step gain
    largest_n,        // Max_n was tried without either
};

struct Sample_size_search {
    // Every n tried, in order; the last one is the answer.
    std::vector<Power_at_n> tried;
    Search_stop stop = Search_stop::reached;
};

// The search over any power function from first_n up. Throws
// EPower_argument_error for a target or a step gain outside (0, 1).
Sample_size_search Search_sample_size(const std::function<double(int)>& power, int first_n, double target,
                                      double step_gain = Default_step_gain);

// The search with the exact power of the deficit or the unstandardized
// difference test.
Sample_size_search Search_sample_size(const Power_question& question, double target,
                                      double step_gain = Default_step_gain);

} // namespace analysis

/*
 * Search_sample_size walks n upward from a first value, recording each n with its power in order,
 * and stops at the first n reaching the target, at the first step gaining less than the step gain
 * (or a power that is not a number), or at Max_n. The question overload checks the question, then
 * searches the exact power of that question from the test's smallest n.
 */
#include "sample_size_search.h"

#include <cmath>

#include "power_exact.h"

namespace analysis {

Sample_size_search Search_sample_size(const std::function<double(int)>& power, int first_n, double target,
                                      double step_gain)
{
    if (!(target > 0 && target < 1)) throw EPower_argument_error("the target power must lie between 0 and 1");
    if (!(step_gain > 0 && step_gain < 1)) throw EPower_argument_error("the step gain must lie between 0 and 1");
    Sample_size_search search;
    for (int n = first_n;; ++n) {
        const double p = power(n);
        // Measured against the previous entry before this n is pushed, so the first n never stops
        // for a small gain; a reached target wins over a small gain because it is tested first.
        const bool gained_too_little = !search.tried.empty() && p - search.tried.back().power < step_gain;
        search.tried.push_back({n, p});
        if (p >= target) {
            search.stop = Search_stop::reached;
            return search;
        }
        // A power that is not a number compares false above, so it ends
        // the search here rather than running on to Max_n.
        if (gained_too_little || std::isnan(p)) {
            search.stop = Search_stop::gain_too_small;
            return search;
        }
        if (n >= Max_n) {
            search.stop = Search_stop::largest_n;
            return search;
        }
    }
}

Sample_size_search Search_sample_size(const Power_question& question, double target, double step_gain)
{
    Check_question(question);
    return Search_sample_size([&](int n) { return Exact_power(question, n); }, Smallest_n(question.test), target,
                              step_gain);
}

} // namespace analysis

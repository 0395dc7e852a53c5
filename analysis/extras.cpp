#include "extras.h"

#include <cmath>
#include <future>
#include <system_error>
#include <type_traits>

#include "bayesian_tests.h"
#include "confidence_limits.h"

namespace analysis {

namespace {

// The interval of the standardized score behind an abnormality interval: the
// noncentrality delta of the search is sqrt(n) times Z-CC. A limit that the
// analysis did not search (far out, where its percentage prints the same
// anyway) is searched here.
Interval_estimate Zcc(double score, double mean, double sd, const Noncentrality_interval& delta, int n)
{
    const double root_n = std::sqrt(static_cast<double>(n));
    const auto limit = [&](Extended found, Extended level) {
        // v exactly as the analysis formed it for its search.
        // A limit beyond the search's range stays NaN: only a table's row,
        // which keeps its tests, asks for the extras then.
        if (std::isnan(found)) {
            try {
                found = Noncentrality_limit(n - 1, root_n * (score - mean) / sd, level);
            } catch (const ESearch_range_error&) {
            }
        }
        return static_cast<double>(found / root_n);
    };
    return {(score - mean) / sd, limit(delta.lower, Lower_limit_level), limit(delta.upper, Upper_limit_level)};
}

// f on a thread of its own, or no future where no thread can start (a
// platform without threads): the caller then runs f itself.
template <class F>
std::future<std::invoke_result_t<F>> Started(F f)
{
    try {
        return std::async(std::launch::async, f);
    } catch (const std::system_error&) {
        return {};
    }
}

} // namespace

Extras Compute_extras(const Analysis_result& result, const Draw_options& options, bool in_parallel)
{
    const Control_sample& c = result.inputs.control;
    const Patient& patient = result.inputs.patient;
    Extras extras;
    extras.zcc_x = Zcc(patient.x, c.mX, c.sX, result.deficit_x.noncentrality, c.n);
    extras.zcc_y = Zcc(patient.y, c.mY, c.sY, result.deficit_y.noncentrality, c.n);
    // The three tests draw from streams of their own, so the order in which
    // they run leaves every figure alone. An error of the deficit tests
    // still comes first: leaving this scope waits for the difference test and
    // drops its result.
    const auto difference = [&] { return Bayesian_difference_test(result.inputs, options); };
    std::future<Bayesian_difference> started;
    if (in_parallel) started = Started(difference);
    extras.deficit_x = Bayesian_deficit_test(c.mX, c.sX, c.n, patient.x, options, Draw_stream::deficit_x);
    extras.deficit_y = Bayesian_deficit_test(c.mY, c.sY, c.n, patient.y, options, Draw_stream::deficit_y);
    extras.difference = started.valid() ? started.get() : difference();
    return extras;
}

void Prepare_extras(const Control_sample& control, const Draw_options& options)
{
    Prepare_deficit_test(control.n, options, Draw_stream::deficit_x);
    Prepare_deficit_test(control.n, options, Draw_stream::deficit_y);
    Prepare_difference_test(control.r, control.n, options);
}

} // namespace analysis

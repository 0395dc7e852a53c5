#include "extras.h"

#include <cmath>

#include "bayesian_tests.h"

namespace analysis {

namespace {

// The interval of the standardized score behind an abnormality interval: the
// noncentrality delta of the search is sqrt(n) times Z-CC.
Interval_estimate Zcc(double z, const Noncentrality_interval& delta, int n)
{
    const long double root_n = std::sqrt(static_cast<long double>(n));
    return {z, static_cast<double>(delta.lower / root_n), static_cast<double>(delta.upper / root_n)};
}

} // namespace

Extras Compute_extras(const Analysis_result& result, const Draw_options& options)
{
    const Control_sample& c = result.inputs.control;
    const Patient& patient = result.inputs.patient;
    Extras extras;
    extras.zcc_x = Zcc(result.zX, result.deficit_x.noncentrality, c.n);
    extras.zcc_y = Zcc(result.zY, result.deficit_y.noncentrality, c.n);
    extras.deficit_x = Bayesian_deficit_test(c.mX, c.sX, c.n, patient.x, options);
    extras.deficit_y = Bayesian_deficit_test(c.mY, c.sY, c.n, patient.y, options);
    extras.difference = Bayesian_difference_test(result.inputs, options);
    return extras;
}

} // namespace analysis

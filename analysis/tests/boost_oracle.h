#pragma once
// Independent reference values from Boost.Math: the exact Student t
// distribution function, and the confidence limits by root finding on the
// noncentrality of Boost's noncentral t.

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/distributions/students_t.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>

namespace analysis_test {

// One minus the t distribution function at |t|.
inline double Exact_upper_tail(int df, double t)
{
    return boost::math::cdf(boost::math::complement(boost::math::students_t(df), std::fabs(t)));
}

// The delta at which v is the q-quantile of the noncentral t with df degrees
// of freedom, that is cdf(v; df, delta) = q; the cdf falls as delta grows.
inline double Exact_noncentrality_limit(double df, double v, double q)
{
    auto f = [&](double delta) { return boost::math::cdf(boost::math::non_central_t(df, delta), v) - q; };
    double lo = -1, hi = 1;
    while (f(hi) > 0) lo = hi, hi *= 2;
    while (f(lo) < 0) hi = lo, lo *= 2;
    std::uintmax_t iterations = 200;
    auto root = boost::math::tools::toms748_solve(f, lo, hi, boost::math::tools::eps_tolerance<double>(50), iterations);
    return (root.first + root.second) / 2;
}

// The limit in percent, as the analysis reports it.
inline double Exact_percentage_limit(int n, double v, double q)
{
    double delta = Exact_noncentrality_limit(n - 1, v, q);
    return 100 * boost::math::cdf(boost::math::normal(), delta / std::sqrt(static_cast<double>(n)));
}

} // namespace analysis_test

// The confidence limits of an analysis, three ways in one binary: the search
// of the analysis, Boost.Math's toms748 root finder on its noncentral t
// distribution function (long double, relative tolerance 1e-13), and the
// literal search with a quantile at every step. Compare the times of one
// case across the three.

#include <benchmark/benchmark.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/distributions/normal.hpp>
#include <boost/math/tools/roots.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

#include "confidence_limits.h"
#include "literal_search.h"
#include "recorder.h"

namespace {

struct Limit_input {
    int n;
    double v;
    long double q;
};

// Both limits of each standardized score v, as the analysis asks for them.
std::vector<Limit_input> Limits_of(int n, std::initializer_list<double> scores)
{
    std::vector<Limit_input> inputs;
    for (double v : scores)
        for (long double q : {analysis::Lower_limit_level, analysis::Upper_limit_level}) inputs.push_back({n, v, q});
    return inputs;
}

// The worked example: 20 controls, x = 60 and y = 100 against means of 100,
// standard deviations of 15 and r = 0.5. The unstandardized difference test
// adds the limits of the discrepancy (here the same score as X's deficit) to
// the deficit limits of X and Y.
const double Worked_x = std::sqrt(20.0) * (60.0 - 100.0) / 15.0;
const double Worked_d = -std::sqrt(20.0) * 40.0 / std::sqrt(15.0 * 15 + 15 * 15 - 2 * 15 * 15 * 0.5);

std::vector<Limit_input> Case(int which)
{
    switch (which) {
    case 0: return Limits_of(20, {Worked_d, Worked_x, 0}); // unstandardized test
    case 1: return Limits_of(20, {Worked_x, 0});           // revised standardized test
    case 2: return Limits_of(1000, {-6 * std::sqrt(1000.0), 6 * std::sqrt(1000.0)});
    case 3: return Limits_of(5000, {-4 * std::sqrt(5000.0), 4 * std::sqrt(5000.0)});
    default: return Limits_of(999999, {-6.4 * std::sqrt(999999.0), 6.4 * std::sqrt(999999.0)});
    }
}

const char* const Case_names[] = {"worked_example_test_1", "worked_example_test_2", "n_1000_6_sd", "n_5000_4_sd",
                                  "n_999999_6.4_sd"};

// The delta with cdf(v; df, delta) = q by toms748, from the bracket of the
// search (ends +-1 doubled until they hold the root).
long double Boost_noncentrality_limit(long double df, long double v, long double q)
{
    auto f = [&](long double delta) { return boost::math::cdf(boost::math::non_central_t_distribution<long double>(df, delta), v) - q; };
    long double lo = -1, hi = 1;
    long double f_lo = f(lo), f_hi = f(hi);
    while (f_hi > 0) lo = hi, f_lo = f_hi, hi *= 2, f_hi = f(hi);
    while (f_lo < 0) hi = lo, f_hi = f_lo, lo *= 2, f_lo = f(lo);
    auto tolerance = [](long double a, long double b) { return std::fabs(b - a) <= 1e-13L * std::fmax(std::fabs(a), 1.0L); };
    std::uintmax_t iterations = 200;
    auto root = boost::math::tools::toms748_solve(f, lo, hi, f_lo, f_hi, tolerance, iterations);
    return (root.first + root.second) / 2;
}

template <typename Limit_function>
void Run(benchmark::State& state, Limit_function limit)
{
    platform::Recorder recorder;
    const std::vector<Limit_input> inputs = Case(static_cast<int>(state.range(0)));
    state.SetLabel(Case_names[state.range(0)]);
    for (auto _ : state)
        for (const Limit_input& in : inputs) benchmark::DoNotOptimize(limit(in));
}

void BM_Limits(benchmark::State& state)
{
    Run(state, [](const Limit_input& in) { return analysis::Abnormality_limit(in.n, in.v, in.q).percent; });
}

void BM_Limits_boost_toms748(benchmark::State& state)
{
    Run(state, [](const Limit_input& in) {
        long double delta = Boost_noncentrality_limit(in.n - 1, in.v, in.q);
        return 100 * boost::math::cdf(boost::math::normal_distribution<long double>(), delta / std::sqrt(static_cast<long double>(in.n)));
    });
}

void BM_Limits_literal(benchmark::State& state)
{
    Run(state, [](const Limit_input& in) { return analysis_test::Literal_abnormality_limit(in.n, in.v, in.q).percent; });
}

BENCHMARK(BM_Limits)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Limits_boost_toms748)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
// The literal search takes seconds at n = 999999; the last case is left out.
BENCHMARK(BM_Limits_literal)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

// Time of planning a study: the exact power of the deficit test at one n,
// the sample size search that ends at n 16 (fifteen powers), and 10,000
// simulations of the revised standardized difference test with 20
// controls on one thread (and, for the ratio, on every core), and 1,000
// simulations of the Bayesian deficit test with and without a covariate
// (1,000 draws each), the cost of the regression beside the draws.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "power_exact.h"
#include "power_simulation.h"
#include "sample_size_search.h"

namespace {

// On a machine shared with other work the fastest of several repetitions
// (--benchmark_repetitions=N) is the steadiest figure.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

analysis::Power_question Deficit_of_two_sd()
{
    analysis::Power_question q;
    q.test = analysis::Power_test::deficit;
    q.case_x = -2;
    q.alternative = analysis::Alternative::two_sided;
    return q;
}

void BM_Exact_power(benchmark::State& state)
{
    const auto q = Deficit_of_two_sd();
    for (auto _ : state) benchmark::DoNotOptimize(analysis::Exact_power(q, 20));
}
BENCHMARK(BM_Exact_power)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

void BM_Sample_size_search(benchmark::State& state)
{
    const auto q = Deficit_of_two_sd();
    for (auto _ : state) benchmark::DoNotOptimize(analysis::Search_sample_size(q, 0.8).tried.back().power);
}
BENCHMARK(BM_Sample_size_search)->Unit(benchmark::kMicrosecond)->ComputeStatistics("min", Fastest);

// Argument: the threads, 1 or 0 (one per core).
void BM_Revised_standardized_simulation(benchmark::State& state)
{
    analysis::Power_question q;
    q.test = analysis::Power_test::revised_standardized_difference;
    q.case_x = -2;
    q.r = 0.5;
    q.alternative = analysis::Alternative::two_sided;
    analysis::Simulation_options options;
    options.simulations = 10'000;
    options.threads = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(analysis::Simulate_power(q, 20, options).power);
}
BENCHMARK(BM_Revised_standardized_simulation)
    ->Arg(1)
    ->Arg(0)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

// Argument: 1 with a covariate, 0 without.
void BM_Bayesian_deficit_simulation(benchmark::State& state)
{
    analysis::Power_question q;
    q.case_x = -2;
    if (state.range(0) == 1) {
        q.test = analysis::Power_test::bayesian_covariate_deficit;
        q.covariate_r = 0.6;
        q.case_covariate = -1.5;
    } else {
        q.test = analysis::Power_test::bayesian_deficit;
    }
    analysis::Simulation_options options;
    options.simulations = 1'000;
    options.threads = 1;
    // A new seed each time, also across repetitions: the Bayesian tests
    // keep the draws and figures of inputs they have seen, which would time
    // a repeated run as look-ups.
    static std::uint64_t seed = 0;
    for (auto _ : state) {
        options.seed = ++seed;
        benchmark::DoNotOptimize(analysis::Simulate_power(q, 20, options).power);
    }
}
BENCHMARK(BM_Bayesian_deficit_simulation)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("covariate")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();

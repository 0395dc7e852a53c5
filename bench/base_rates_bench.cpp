// Time of the base rates across a battery of 20 tests with one common
// factor (r = 0.5, so the low rule is drawn, not exact): 10^6 draws on one
// thread and on two, for each rule; the pairwise rule compares 190 pairs
// per draw. Goal: under one second for 10^6 draws on two cores.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base_rates.h"

namespace {

// On a machine shared with other work the fastest of several repetitions
// (--benchmark_repetitions=N) is the steadiest figure.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

analysis::Base_rate_question Battery(analysis::Base_rate_rule rule)
{
    constexpr int k = 20;
    analysis::Base_rate_question q;
    q.correlations.assign(k, std::vector<double>(k, 0.5));
    for (int i = 0; i < k; ++i) q.correlations[i][i] = 1;
    q.rule = rule;
    return q;
}

// Arguments: the rule (0 low, 1 deviation, 2 pairwise) and the threads.
void BM_Base_rates_20_tests(benchmark::State& state)
{
    const auto q = Battery(static_cast<analysis::Base_rate_rule>(state.range(0)));
    analysis::Base_rate_options options;
    options.simulations = 1'000'000;
    options.threads = static_cast<int>(state.range(1));
    for (auto _ : state) benchmark::DoNotOptimize(analysis::Base_rates(q, options));
}
BENCHMARK(BM_Base_rates_20_tests)
    ->ArgsProduct({{0, 1, 2}, {1, 2}})
    ->ArgNames({"rule", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();

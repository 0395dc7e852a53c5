// The profile's multivariate abnormality from summary figures: a usual
// battery (k = 4, n = 24) and a large one (k = 10, n = 1000), each with every
// figure including the posterior behind the modified estimate.

#include <benchmark/benchmark.h>

#include "profile_abnormality.h"

namespace {

void Profile_of(benchmark::State& state, int k, int n, double lambda0)
{
    for (auto _ : state) benchmark::DoNotOptimize(analysis::Profile_from_index(lambda0, k, n));
}

void BM_Profile_four_tests_24_controls(benchmark::State& state) { Profile_of(state, 4, 24, 0.4); }
BENCHMARK(BM_Profile_four_tests_24_controls)->Unit(benchmark::kMillisecond);

void BM_Profile_ten_tests_1000_controls(benchmark::State& state) { Profile_of(state, 10, 1000, 25); }
BENCHMARK(BM_Profile_ten_tests_1000_controls)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// The change-over-time analysis's speed against a row of the covariate
// deficit test with one covariate, in this one binary: a change row (the
// exact test with its limits, the median estimate and the seven indices,
// from the summary figures) should cost at most twice a deficit row.

#include <benchmark/benchmark.h>

#include "change_over_time.h"
#include "covariate_deficit_test.h"
#include "covariate_model.h"

namespace {

// Retest on baseline in 40 controls.
analysis::Control_summary Retest_and_baseline()
{
    analysis::Control_summary s;
    s.n = 40;
    s.means = {55, 50};
    s.sds = {11, 10};
    s.correlations = analysis::Matrix::Identity(2);
    s.correlations(0, 1) = s.correlations(1, 0) = 0.75;
    return s;
}

// The model fitted once, as the command line fits it once per task.
void BM_Deficit_row_one_covariate(benchmark::State& state)
{
    const auto model = analysis::Fit_covariate_model(Retest_and_baseline(), 0, {1});
    double retest = 41;
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::Covariate_deficit_test(model, retest, {48}));
        retest = retest == 41 ? 42 : 41;
    }
}
BENCHMARK(BM_Deficit_row_one_covariate)->Unit(benchmark::kMicrosecond);

// Everything from the summary figures on, every row.
void BM_Change_row(benchmark::State& state)
{
    const analysis::Change_controls controls{40, 50, 10, 55, 11, 0.75};
    analysis::Change_scores patient{48, 41};
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::Change_test(controls, patient));
        patient.retest = patient.retest == 41 ? 42 : 41;
    }
}
BENCHMARK(BM_Change_row)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

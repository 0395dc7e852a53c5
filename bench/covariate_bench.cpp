// The covariate methods' speed, as ratios within this one binary:
//   - a row of talvern-cli deficit (the exact test, without and with one
//     covariate) against a row of the dissociation analysis (the same typed
//     call the command-line program makes), which it should not exceed;
//   - 100,000 draws of the Bayesian standardized difference test with one
//     covariate (goal: at most 50 ms), beside 100,000 of the Bayesian deficit
//     test with one covariate.

#include <benchmark/benchmark.h>

#include "analysis.h"
#include "bayesian_covariate_deficit.h"
#include "bayesian_covariate_difference.h"
#include "covariate_deficit_test.h"

namespace {

analysis::Control_summary Two_tasks_and_age()
{
    analysis::Control_summary s;
    s.n = 40;
    s.means = {50, 30, 65};
    s.sds = {10, 5, 8};
    s.correlations = analysis::Matrix(3, 3);
    const double r[3][3] = {{1, 0.5, -0.4}, {0.5, 1, -0.3}, {-0.4, -0.3, 1}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) s.correlations(i, j) = r[i][j];
    return s;
}

void BM_Deficit_row(benchmark::State& state)
{
    const auto summary = Two_tasks_and_age();
    const std::vector<int> covariates = state.range(0) ? std::vector<int>{2} : std::vector<int>{};
    const auto model = analysis::Fit_covariate_model(summary, 0, covariates);
    const analysis::Vector age = state.range(0) ? analysis::Vector{70} : analysis::Vector{};
    double score = 20;
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::Covariate_deficit_test(model, score, age));
        score = score == 20 ? 21 : 20;
    }
}
BENCHMARK(BM_Deficit_row)->Arg(0)->Arg(1)->ArgName("covariates")->Unit(benchmark::kMicrosecond);

void BM_Dissociation_row(benchmark::State& state)
{
    analysis::Inputs inputs{{50, 10, 30, 5, 0.5, 40, 40}, {20, 29}};
    for (auto _ : state) {
        benchmark::DoNotOptimize(analysis::Analyse(inputs, {analysis::Difference_test::revised_standardized}));
        inputs.patient.x = inputs.patient.x == 20 ? 21 : 20;
    }
}
BENCHMARK(BM_Dissociation_row)->Unit(benchmark::kMicrosecond);

void BM_Bayesian_difference_one_covariate(benchmark::State& state)
{
    const auto model = analysis::Fit_two_tasks(Two_tasks_and_age(), 0, 1, {2});
    const analysis::Draw_options draws{100'000, analysis::Default_seed, analysis::Prior::standard};
    for (auto _ : state) benchmark::DoNotOptimize(analysis::Bayesian_covariate_difference_test(model, 20, 29, {70}, draws));
}
BENCHMARK(BM_Bayesian_difference_one_covariate)->Unit(benchmark::kMillisecond);

void BM_Bayesian_deficit_one_covariate(benchmark::State& state)
{
    const auto model = analysis::Fit_covariate_model(Two_tasks_and_age(), 0, {2});
    const analysis::Draw_options draws{100'000, analysis::Default_seed, analysis::Prior::standard};
    for (auto _ : state)
        benchmark::DoNotOptimize(analysis::Bayesian_covariate_deficit_test(model, 20, {70}, {}, draws));
}
BENCHMARK(BM_Bayesian_deficit_one_covariate)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

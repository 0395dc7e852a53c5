// Time of one patient's extras: the Bayesian deficit tests on both tasks and
// the Bayesian standardized difference test, each at the default 100,000
// draws, in a first run and for a further patient with the same controls,
// one test after the other and as the desktop runs them (the difference test
// on a thread of its own, real time; also after drawing ahead). For
// reference in the same binary, the variates those tests use (per deficit
// draw one chi-square and one normal, per difference draw two chi-square and
// three normal values) from the standard library's distribution classes and
// from our own generator.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "analysis.h"
#include "bayesian_tests.h"
#include "extras.h"
#include "random_draws.h"

namespace {

// On a machine shared with other work the fastest of several repetitions
// (--benchmark_repetitions=N) is the steadiest figure.
double Fastest(const std::vector<double>& times) { return *std::min_element(times.begin(), times.end()); }

// The worked example: a patient 40 points below the mean on X, at the mean
// on Y, against 20 controls with r = 0.5. The draws are kept per control
// sample and options, the figures per score: a first run draws the three
// posterior samples (a new seed each iteration), a patient after that with
// the same controls only evaluates them (a new pair of scores each
// iteration), as does every patient of a case series. Seeds and scores go
// on counting across repetitions, so that no repetition finds the figures of
// an earlier one kept. The desktop case is the whole analysis as the
// desktop runs it, the difference test on a thread of its own; drawn_ahead:
// the new samples drawn before the clock runs, as the worksheet draws them
// from its stored control figures while the user types the patient.
void Run_extras(benchmark::State& state, bool new_draws, bool desktop, bool drawn_ahead = false)
{
    static std::uint64_t seed = analysis::Default_seed;
    static double shift = 0;
    analysis::Draw_options options;
    options.prior = state.range(0) ? analysis::Prior::calibrated : analysis::Prior::standard;
    analysis::Analysis_options desktop_options;
    desktop_options.extras_in_parallel = true;
    for (auto _ : state) {
        if (new_draws) ++seed;
        options.seed = seed;
        shift += 1.0 / 1024;
        if (desktop) {
            desktop_options.extras = options;
            const analysis::Inputs inputs{{100, 15, 100, 15, 0.5, 20, 20}, {60 + shift, 100 - shift}};
            if (drawn_ahead) {
                state.PauseTiming();
                analysis::Prepare_extras(inputs.control, options);
                state.ResumeTiming();
            }
            benchmark::DoNotOptimize(analysis::Analyse(inputs, desktop_options).extras->difference.p);
            continue;
        }
        auto x = analysis::Bayesian_deficit_test(100, 15, 20, 60 + shift, options, analysis::Draw_stream::deficit_x);
        auto y = analysis::Bayesian_deficit_test(100, 15, 20, 100 - shift, options, analysis::Draw_stream::deficit_y);
        auto d = analysis::Bayesian_difference_test(100, 15, 100, 15, 0.5, 20, 60 + shift, 100 - shift, options);
        benchmark::DoNotOptimize(x.p + y.p + d.p);
    }
}

void BM_One_patient_extras_first_run(benchmark::State& state) { Run_extras(state, true, false); }
BENCHMARK(BM_One_patient_extras_first_run)->Arg(0)->Arg(1)->ArgName("calibrated")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_One_patient_extras_same_controls(benchmark::State& state) { Run_extras(state, false, false); }
BENCHMARK(BM_One_patient_extras_same_controls)->Arg(0)->Arg(1)->ArgName("calibrated")->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

// The desktop's run: real time, as the user waits for it.
void BM_Desktop_extras_first_run(benchmark::State& state) { Run_extras(state, true, true); }
BENCHMARK(BM_Desktop_extras_first_run)->Arg(0)->ArgName("calibrated")->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

void BM_Desktop_extras_same_controls(benchmark::State& state) { Run_extras(state, false, true); }
BENCHMARK(BM_Desktop_extras_same_controls)->Arg(0)->ArgName("calibrated")->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

// The first run of a control sample whose samples the worksheet drew ahead.
void BM_Desktop_extras_drawn_ahead(benchmark::State& state) { Run_extras(state, true, true, true); }
BENCHMARK(BM_Desktop_extras_drawn_ahead)->Arg(0)->ArgName("calibrated")->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Fastest);

template <class Chi_square, class Normal>
double Extras_variates(Chi_square chi_square, Normal normal)
{
    const int draws = analysis::Default_draws;
    double sum = 0;
    for (int test = 0; test < 2; ++test)
        for (int i = 0; i < draws; ++i) sum += chi_square(19.0) + normal();
    for (int i = 0; i < draws; ++i) sum += chi_square(20.0) + chi_square(19.0) + normal() + normal() + normal();
    return sum;
}

void BM_Extras_variates_standard_library(benchmark::State& state)
{
    for (auto _ : state) {
        std::mt19937_64 engine(analysis::Default_seed);
        std::normal_distribution<double> normal;
        std::chi_squared_distribution<double> chi_19(19.0), chi_20(20.0);
        auto chi_square = [&](double k) { return k == 19.0 ? chi_19(engine) : chi_20(engine); };
        benchmark::DoNotOptimize(Extras_variates(chi_square, [&] { return normal(engine); }));
    }
}
BENCHMARK(BM_Extras_variates_standard_library)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

void BM_Extras_variates_own(benchmark::State& state)
{
    for (auto _ : state) {
        analysis::Random_draws random(analysis::Default_seed);
        auto chi_square = [&](double k) { return random.Chi_square(k); };
        benchmark::DoNotOptimize(Extras_variates(chi_square, [&] { return random.Normal(); }));
    }
}
BENCHMARK(BM_Extras_variates_own)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest);

} // namespace

BENCHMARK_MAIN();

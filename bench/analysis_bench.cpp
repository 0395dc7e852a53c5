// Time of one whole analysis (reading the fields, the tests, the confidence
// limits, the report lines) and of one confidence search alone; Boost.Math's
// noncentral t doing the same search for comparison.

#include <benchmark/benchmark.h>

#include <boost/math/distributions/non_central_t.hpp>
#include <boost/math/tools/roots.hpp>

#include <string>
#include <utility>

#include "analysis.h"
#include "confidence_limits.h"
#include "settings.h"
#include "worksheet_texts.h"

namespace {

const std::array<std::string, 8>& Captions = worksheet::Input_captions;

// read: the fields' conversion, the worksheet's own when empty.
void Whole_analysis(benchmark::State& state, std::array<std::string, 8> texts, analysis::Field_reader read = {})
{
    Set_application_texts();
    analysis::Report_context context{texts, Captions, "Benutzer Notizen:", {}, false, Application_title};
    analysis::Run_options options(analysis::Difference_test_of(static_cast<int>(state.range(0))));
    options.read = std::move(read);
    for (auto _ : state) {
        auto outcome = analysis::Run_analysis(context, options, {});
        benchmark::DoNotOptimize(outcome.report_lines.data());
    }
}

// The worked example: a patient 40 points below the mean on X, at the mean
// on Y, against 20 controls.
const std::array<std::string, 8> Worked_example = {"100", "15", "100", "15", "0.5", "20", "60", "100"};

void BM_Whole_analysis_worked_example(benchmark::State& state) { Whole_analysis(state, Worked_example); }
BENCHMARK(BM_Whole_analysis_worked_example)->Arg(1)->Arg(2)->ArgName("test")->Unit(benchmark::kMillisecond);

// The worked example computed anew each time: the confidence limits are
// kept per score (a case series repeats scores), so a repeated run measures
// the kept figures; here the patient's scores move by 2^-30 every run, which
// changes no step of the work but misses the kept limits.
void BM_Whole_analysis_worked_example_each_time_new(benchmark::State& state)
{
    static long long run = 0;
    Whole_analysis(state, Worked_example, [](const std::string& text, const std::string& label) {
        const double value = std::stod(text);
        const bool patient = label == Captions[6] || label == Captions[7];
        return patient ? value + static_cast<double>(++run) * 0x1p-30 : value;
    });
}
BENCHMARK(BM_Whole_analysis_worked_example_each_time_new)->Arg(1)->Arg(2)->ArgName("test")->Unit(benchmark::kMillisecond);

// The edge of realistic inputs: 1000 controls, scores 10 SD below and above.
void BM_Whole_analysis_1000_controls_10_sd(benchmark::State& state)
{
    Whole_analysis(state, {"0", "1", "0", "1", "0", "1000", "-10", "10"});
}
BENCHMARK(BM_Whole_analysis_1000_controls_10_sd)->Arg(1)->Arg(2)->ArgName("test")->Unit(benchmark::kMillisecond);

// The lower limit of the worked example's deficit on X.
constexpr double Worked_v = -11.925695879998878; // sqrt(20) * -40 / 15

void BM_Noncentrality_limit(benchmark::State& state)
{
    for (auto _ : state) benchmark::DoNotOptimize(analysis::Noncentrality_limit(19, Worked_v, 0.975L));
}
BENCHMARK(BM_Noncentrality_limit)->Unit(benchmark::kMillisecond);

// The same bracket and bisection on Boost.Math's noncentral t quantile.
void BM_Boost_noncentrality_limit(benchmark::State& state)
{
    for (auto _ : state) {
        auto quantile = [](double delta) {
            return boost::math::quantile(boost::math::non_central_t(19.0, delta), 0.975);
        };
        double lo = -1, hi = 1;
        while (Worked_v > quantile(hi)) lo = hi, hi *= 2;
        if (lo < 0)
            while (Worked_v < quantile(lo)) hi = lo, lo *= 2;
        double mid;
        do {
            mid = (lo + hi) / 2;
            (Worked_v <= quantile(mid) ? hi : lo) = mid;
        } while (hi - lo >= 1e-6);
        benchmark::DoNotOptimize(mid);
    }
}
BENCHMARK(BM_Boost_noncentrality_limit)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

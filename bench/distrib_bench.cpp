// Noncentral t distribution: our Cdf, Density and Quantile beside Boost.Math's
// non_central_t (long double, default policy) at the same points. After the
// runs a table gives the time ratio ours/Boost for each operation and point.
// Build with optimisation (Release).

#include "distrib.h"

#include <benchmark/benchmark.h>
#include <boost/math/distributions/non_central_t.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

struct Point {
    const char* label;
    long double df;
    long double delta;
    long double t; // argument of Cdf and Density
    long double p; // argument of Quantile
};

// The first row is the reference point of the speed goal; the others cover the
// range the confidence-limit search of the analysis visits (df = n - 1,
// Delta up to about +-40, both tails).
const std::vector<Point> points = {
    {"df19_d-8.9", 19, -8.9L, -10, 0.025L},
    {"df19_d-8.9_upper", 19, -8.9L, -7, 0.975L},
    {"df4_d1.5", 4, 1.5L, 2, 0.975L},
    {"df99_d-25", 99, -25, -27, 0.025L},
    {"df999_d40", 999, 40, 41, 0.975L},
};

using Boost_nct = boost::math::non_central_t_distribution<long double>;

void Ours_cdf(benchmark::State& state, const Point& point)
{
    const distrib::tNon_central_t_distribution d(point.df, point.delta);
    for (auto _ : state) benchmark::DoNotOptimize(d.Cdf(point.t));
}

void Boost_cdf(benchmark::State& state, const Point& point)
{
    const Boost_nct d(point.df, point.delta);
    for (auto _ : state) benchmark::DoNotOptimize(cdf(d, point.t));
}

void Ours_density(benchmark::State& state, const Point& point)
{
    const distrib::tNon_central_t_distribution d(point.df, point.delta);
    for (auto _ : state) benchmark::DoNotOptimize(d.Density(point.t));
}

void Boost_density(benchmark::State& state, const Point& point)
{
    const Boost_nct d(point.df, point.delta);
    for (auto _ : state) benchmark::DoNotOptimize(pdf(d, point.t));
}

void Ours_quantile(benchmark::State& state, const Point& point)
{
    const distrib::tNon_central_t_distribution d(point.df, point.delta);
    for (auto _ : state) benchmark::DoNotOptimize(d.Quantile(point.p));
}

void Boost_quantile(benchmark::State& state, const Point& point)
{
    const Boost_nct d(point.df, point.delta);
    for (auto _ : state) benchmark::DoNotOptimize(quantile(d, point.p));
}

// Collects the time per iteration of every run to print the ratios at the end.
class Ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Print_ratios() const
    {
        std::printf("\n%-12s %-20s %12s %12s %8s\n", "operation", "point", "ours [us]", "Boost [us]", "ratio");
        for (const char* operation : {"Cdf", "Density", "Quantile"}) {
            for (const Point& point : points) {
                const auto ours = times_.find(std::string(operation) + "/ours/" + point.label);
                const auto boost = times_.find(std::string(operation) + "/boost/" + point.label);
                if (ours == times_.end() || boost == times_.end()) continue;
                std::printf("%-12s %-20s %12.2f %12.2f %8.3f\n", operation, point.label, ours->second / 1000,
                            boost->second / 1000, ours->second / boost->second);
            }
        }
    }

private:
    std::map<std::string, double> times_;
};

void Register_all()
{
    for (const Point& point : points) {
        const std::string label = point.label;
        benchmark::RegisterBenchmark(("Cdf/ours/" + label).c_str(), Ours_cdf, point);
        benchmark::RegisterBenchmark(("Cdf/boost/" + label).c_str(), Boost_cdf, point);
        benchmark::RegisterBenchmark(("Density/ours/" + label).c_str(), Ours_density, point);
        benchmark::RegisterBenchmark(("Density/boost/" + label).c_str(), Boost_density, point);
        benchmark::RegisterBenchmark(("Quantile/ours/" + label).c_str(), Ours_quantile, point);
        benchmark::RegisterBenchmark(("Quantile/boost/" + label).c_str(), Boost_quantile, point);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.Print_ratios();
    benchmark::Shutdown();
    return 0;
}

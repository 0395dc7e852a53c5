// Noncentral t distribution: our Cdf, Density and Quantile beside Boost.Math's
// non_central_t (long double, default policy) at the same points. After the
// runs a table gives the ratio of CPU times ours/Boost for each operation and
// point (CPU time, because the build machine is shared).
// Build with optimisation (Release).

#include "distrib.h"
#include "non_central_t_internal.h"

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

// Cdf_density: both at one point, as a Newton step of the quantile search
// asks for them (ours from one shared preparation).
enum class Operation { cdf, density, cdf_density, quantile };
constexpr const char* operation_names[] = {"Cdf", "Density", "Cdf_density", "Quantile"};

long double Evaluate(const distrib::tNon_central_t_distribution& d, Operation operation, const Point& point)
{
    switch (operation) {
    case Operation::cdf: return d.Cdf(point.t);
    case Operation::density: return d.Density(point.t);
    case Operation::cdf_density: {
        long double cdf_value, density;
        distrib::Non_central_t_cdf_and_density(d, point.t, cdf_value, density);
        return cdf_value + density;
    }
    case Operation::quantile: return d.Quantile(point.p);
    }
    return 0;
}

long double Evaluate(const Boost_nct& d, Operation operation, const Point& point)
{
    switch (operation) {
    case Operation::cdf: return cdf(d, point.t);
    case Operation::density: return pdf(d, point.t);
    case Operation::cdf_density: return cdf(d, point.t) + pdf(d, point.t);
    case Operation::quantile: return quantile(d, point.p);
    }
    return 0;
}

template <typename Distribution>
void Time(benchmark::State& state, const Point& point, Operation operation)
{
    const Distribution d(point.df, point.delta);
    for (auto _ : state) benchmark::DoNotOptimize(Evaluate(d, operation, point));
}

// Collects the time per iteration of every run to print the ratios at the end.
class Ratio_reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Print_ratios() const
    {
        std::printf("\n%-12s %-20s %12s %12s %8s\n", "operation", "point", "ours [us]", "Boost [us]", "ratio");
        for (const char* operation : operation_names) {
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
    for (const Operation operation :
         {Operation::cdf, Operation::density, Operation::cdf_density, Operation::quantile}) {
        const std::string name = operation_names[static_cast<int>(operation)];
        for (const Point& point : points) {
            benchmark::RegisterBenchmark((name + "/ours/" + point.label).c_str(),
                                         Time<distrib::tNon_central_t_distribution>, point, operation);
            benchmark::RegisterBenchmark((name + "/boost/" + point.label).c_str(), Time<Boost_nct>, point, operation);
        }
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

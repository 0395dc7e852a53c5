// Noncentral t distribution: our Cdf, Density and Quantile beside Boost.Math's
// non_central_t (long double, default policy) at the same points; noncentral
// F: our Cdf and Upper_tail beside Boost's non_central_f, and the search for
// the noncentrality alone (Boost has none for F). After the runs a table
// gives the ratio of CPU times ours/Boost for each operation and point (CPU
// time, because the build machine is shared).
// Build with optimisation (Release).

#include "distrib.h"
#include "non_central_t_internal.h"

#include <benchmark/benchmark.h>
#include <boost/math/distributions/non_central_f.hpp>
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

// The profile abnormality's range: df1 = k tests, df2 = n - k for n
// controls, noncentralities up to several hundred; x near the median (the
// search's root) and in a tail.
struct F_point {
    const char* label;
    long double df1;
    long double df2;
    long double ncp;
    long double x;
};

const std::vector<F_point> f_points = {
    {"k4_n24_ncp5", 4, 20, 5, 2.0869565217391304L},
    {"k10_n100_ncp300", 10, 90, 300, 20},
    {"k10_n100_ncp300_tail", 10, 90, 300, 60},
    {"k60_n10000_ncp500", 60, 9940, 500, 9},
};

using Boost_ncf = boost::math::non_central_f_distribution<long double>;

void Time_f_cdf_ours(benchmark::State& state, const F_point& point)
{
    const distrib::tNon_central_f_distribution d(point.df1, point.df2, point.ncp);
    for (auto _ : state) benchmark::DoNotOptimize(d.Cdf(point.x) + d.Upper_tail(point.x));
}

void Time_f_cdf_boost(benchmark::State& state, const F_point& point)
{
    const Boost_ncf d(point.df1, point.df2, point.ncp);
    for (auto _ : state) benchmark::DoNotOptimize(cdf(d, point.x) + cdf(complement(d, point.x)));
}

void Time_f_noncentrality(benchmark::State& state, const F_point& point)
{
    const long double q = distrib::tNon_central_f_distribution(point.df1, point.df2, point.ncp).Cdf(point.x);
    for (auto _ : state)
        benchmark::DoNotOptimize(distrib::Non_central_f_noncentrality(point.x, point.df1, point.df2, q));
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
        std::printf("\n%-17s %-22s %12s %12s %8s\n", "operation", "point", "ours [us]", "Boost [us]", "ratio");
        for (const auto& [name, time] : times_) {
            const auto ours = name.find("/ours/");
            if (ours == std::string::npos) continue;
            const std::string operation = name.substr(0, ours);
            const std::string label = name.substr(ours + 6);
            const auto boost = times_.find(operation + "/boost/" + label);
            if (boost == times_.end())
                std::printf("%-17s %-22s %12.2f\n", operation.c_str(), label.c_str(), time / 1000);
            else
                std::printf("%-17s %-22s %12.2f %12.2f %8.3f\n", operation.c_str(), label.c_str(), time / 1000,
                            boost->second / 1000, time / boost->second);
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
    for (const F_point& point : f_points) {
        const std::string label = point.label;
        benchmark::RegisterBenchmark(("Ncf_both_tails/ours/" + label).c_str(), Time_f_cdf_ours, point);
        benchmark::RegisterBenchmark(("Ncf_both_tails/boost/" + label).c_str(), Time_f_cdf_boost, point);
        benchmark::RegisterBenchmark(("Ncf_noncentrality/ours/" + label).c_str(), Time_f_noncentrality, point);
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

// Rows per second of the command-line program's row processing: 10,000
// realistic patients (read from CSV text, computed, written as a table)
// against one control sample, without the process around it. The reference
// in the same binary is the compute command alone on the same patients, so
// the ratio is what reading and writing the table adds. The second case adds
// the extras (effect sizes and Bayesian tests at the default 100,000 draws)
// on the first 300 patients, against the compute command with the extras.
// The series case runs a million rows without extras, and 3,000 patients
// with them, on one thread and on two, side by side.

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>
#include <random>
#include <sstream>

#include "analysis.h"
#include "case_series.h"
#include "numbers.h"
#include "patient_file.h"
#include "settings.h"
#include "worksheet_texts.h"

namespace {

constexpr int Patients = 10000;
// The draws take some 30 ms a patient: fewer patients keep a run short.
constexpr int Extras_patients = 300;
const series::Control_texts Control = {"100", "15", "100", "15", "0.5", "20"};

// Scores as a clinic sees them: most near the controls, one in five with a
// deficit of two to four SDs on one test; one decimal.
std::vector<std::pair<std::string, std::string>> Realistic_patients(int count)
{
    std::mt19937 generator(20261217);
    std::normal_distribution<double> score(100, 15);
    std::uniform_real_distribution<double> deficit(30, 60);
    std::vector<std::pair<std::string, std::string>> patients;
    for (int i = 0; i < count; ++i) {
        double x = score(generator), y = score(generator);
        if (i % 5 == 0) (i % 10 == 0 ? x : y) -= deficit(generator);
        const auto text = [](double v) { return std::to_string(std::round(v * 10) / 10).substr(0, 5); };
        patients.emplace_back(text(x), text(y));
    }
    return patients;
}

std::string Patients_file(int count)
{
    std::string file = "id,x,y\n";
    int id = 0;
    for (const auto& [x, y] : Realistic_patients(count)) {
        file += 'P';
        file += std::to_string(++id) + "," + x + "," + y + "\n";
    }
    return file;
}

void Run_rows(benchmark::State& state, int patients, int threads)
{
    Set_application_texts();
    const auto format = state.range(0) == 0 ? series::Table_format::csv : series::Table_format::json;
    const bool with_report = state.range(1) != 0;
    const bool with_extras = state.range(2) != 0;
    const std::string file = Patients_file(patients);
    series::Message_host host('.');
    const auto control = series::Check_control_texts(Control, host).control;
    const series::Case_series series(control, Control, analysis::Difference_test::revised_standardized, host,
                                  with_extras ? std::optional(analysis::Draw_options{}) : std::nullopt);
    std::ostringstream err;
    for (auto _ : state) {
        std::istringstream in(file);
        size_t bytes = 0;
        const series::Sink sink = [&bytes](std::string_view piece) { bytes += piece.size(); };
        const auto table = series::Make_table_writer(format, sink);
        series::Report_writer report(sink);
        const auto summary = series::Process_patients(in, "patients.csv", {}, series, control, *table,
                                                      with_report ? &report : nullptr, err, {}, threads);
        benchmark::DoNotOptimize(bytes);
        if (summary.rows != patients || summary.failed != 0) state.SkipWithError("rows lost or failed");
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(patients) * state.iterations(), benchmark::Counter::kIsRate);
}
void BM_Cli_rows(benchmark::State& state)
{
    Run_rows(state, state.range(2) != 0 ? Extras_patients : Patients, 1);
}
// One iteration each, CSV and JSON, CSV with the reports, and CSV with the
// extras.
BENCHMARK(BM_Cli_rows)
    ->Args({0, 0, 0})
    ->Args({1, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 0, 1})
    ->ArgNames({"json", "report", "extras"})
    ->Unit(benchmark::kMillisecond);

// A large series on 1 and 2 threads: a million rows without extras, 3,000
// patients with them (their draws made once, their figures per score).
void BM_Cli_series(benchmark::State& state)
{
    Run_rows(state, state.range(2) != 0 ? 3000 : 1'000'000, static_cast<int>(state.range(3)));
}
BENCHMARK(BM_Cli_series)
    ->Args({0, 0, 0, 1})
    ->Args({0, 0, 0, 2})
    ->Args({0, 0, 1, 1})
    ->Args({0, 0, 1, 2})
    ->ArgNames({"json", "report", "extras", "threads"})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference: the compute command on the same texts, nothing read or
// written.
void BM_Compute_command_only(benchmark::State& state)
{
    Set_application_texts();
    const bool with_extras = state.range(0) != 0;
    const auto patients = Realistic_patients(with_extras ? Extras_patients : Patients);
    series::Message_host host('.');
    analysis::Run_options options(analysis::Difference_test::revised_standardized);
    options.read = series::Read_field_number;
    if (with_extras) options.extras = analysis::Draw_options{};
    for (auto _ : state) {
        for (const auto& [x, y] : patients) {
            analysis::Report_context context{series::Field_texts(Control, x, y), worksheet::Input_captions,
                                             worksheet::Comments_caption, {}, false, Application_title};
            auto outcome = analysis::Run_analysis(context, options, {});
            benchmark::DoNotOptimize(outcome.result);
        }
    }
    state.counters["rows_per_second"] =
        benchmark::Counter(static_cast<double>(patients.size()) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Compute_command_only)->Arg(0)->Arg(1)->ArgName("extras")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

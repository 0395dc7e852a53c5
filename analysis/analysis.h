#pragma once
// The compute command behind "Berechnen", free of any window, in two layers:
//   - Analyse: the typed call. Inputs and options as values in, the result
//     struct out; no texts, no checks of the fields, no report.
//   - Run_analysis: the worksheet's path. The eight field texts read and
//     checked in order, the accepted texts handed to the caller's store step,
//     then Analyse and the report lines.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "report_text.h"

namespace analysis {

// Converts one field text with the contract of
// Raruzid_Izivid_Oravuv::Read_field_value: sets Input_error and shows its
// warning naming label when the text is no number. Empty: the worksheet's own
// conversion.
using Field_reader = std::function<double(const std::string& text, const std::string& label)>;

struct Check_result {
    int failed_field = 0; // 1 to 8 for the first bad field; 0 when all are good
    Inputs inputs;        // valid only when failed_field is 0
};

// Reads the fields in order 1 to 8 with their label captions; stops at the
// first bad field after its one warning.
Check_result Read_and_check(const std::array<std::string, 8>& field_texts,
                            const std::array<std::string, 8>& label_captions, const Field_reader& read = {});

// The control sample of the first six field texts as Read_and_check with the
// worksheet's own conversion reads it, or nothing where it would stop at one
// of them; quiet: no warning, nothing else touched. For work done ahead of a
// run (drawing its samples), never in place of the run's checks.
std::optional<Control_sample> Quiet_control_sample(const std::array<std::string, 6>& texts);

// What the caller does with the accepted texts before anything is computed
// (the worksheet stores the control data). An exception from it ends the run
// with nothing computed.
using Store_step = std::function<void(const std::array<std::string, 8>& accepted_texts)>;

struct Run_outcome {
    // 1 to 8: the run stopped at this field after its warning; 0: computed.
    int failed_field = 0;
    std::optional<Analysis_result> result;
    std::vector<std::string> report_lines;
};

struct Analysis_options {
    Analysis_options(Difference_test test = Difference_test::revised_standardized) : test(test) {}

    Difference_test test;
    // The effect sizes and the Bayesian tests, over these draws; none when
    // empty.
    std::optional<Draw_options> extras;
    // The Bayesian difference test on a thread of its own beside the deficit
    // tests (the same figures, sooner), for a caller that waits for one
    // analysis; a case series already keeps every core busy with patients.
    bool extras_in_parallel = false;
};

// The tests, the limits and, when asked for, the extras of inputs that passed
// the checks. Throws ESearch_range_error when a confidence limit cannot be
// computed and EBayesian_argument_error when the draws cannot start.
Analysis_result Analyse(const Inputs& inputs, const Analysis_options& options);

struct Run_options : Analysis_options {
    Run_options(Difference_test test = Difference_test::revised_standardized) : Analysis_options(test) {}

    // Converts the texts; empty: the worksheet's own conversion.
    Field_reader read;
};

// The whole run for the texts and captions of context: read and check, store,
// compute, report. Throws (for example ESearch_range_error) when a result
// cannot be computed; then nothing is to be shown.
Run_outcome Run_analysis(const Report_context& context, const Run_options& options, const Store_step& store);

} // namespace analysis

#pragma once
// The compute command behind "Berechnen", free of any window: the eight
// field texts read and checked in order, the accepted texts handed to the
// caller's store step, then the tests, the confidence limits and the report.
// Every caller runs an analysis through Run_analysis.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis_types.h"
#include "report_text.h"

namespace analysis {

// The test of the latest run as the worksheet's integer (see
// Difference_test_of); Run_analysis sets it once the control data are stored.
// One per thread: a case series runs rows on several threads at once.
extern thread_local int Test_choice;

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

struct Run_options {
    Run_options(Difference_test test = Difference_test::revised_standardized) : test(test) {}

    Difference_test test;
    // The effect sizes and the Bayesian tests, over these draws; none when
    // empty.
    std::optional<Draw_options> extras;
    // Converts the texts; empty: the worksheet's own conversion.
    Field_reader read;
};

// The whole run for the texts and captions of context: read and check, store,
// compute, report. Throws (for example ESearch_range_error) when a result
// cannot be computed; then nothing is to be shown.
Run_outcome Run_analysis(const Report_context& context, const Run_options& options, const Store_step& store);

} // namespace analysis

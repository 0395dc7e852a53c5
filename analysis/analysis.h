#pragma once
// What the worksheet's "Berechnen" runs, free of any window: reading and
// checking the eight fields, then (after the worksheet has stored the control
// data) the single-case tests, the confidence limits and the report lines.
//
// The worksheet drives it in this order:
//   auto checked = analysis::Read_and_check(texts, captions);
//   if (checked.failed_field != 0) { focus that field; return; }   // warning already shown
//   SaveCurrentData();
//   analysis::Test_choice = unstandardized_checked ? 1 : 2;
//   focus txtInput1;
//   auto lines = analysis::Compute_report(checked.inputs, analysis::Test_choice, context);  // may throw
//   show viewer, hide worksheet, set caption, append lines

#include <array>
#include <string>
#include <vector>

namespace analysis {

// 1 unstandardized difference test, 2 revised standardized difference test.
extern int Test_choice;

struct Inputs {
    double mX = 0, sX = 0, mY = 0, sY = 0, r = 0;
    double sample_size = 0; // as typed, a whole number above 2
    int n = 0;              // the sample size truncated to an integer
    double x = 0, y = 0;
};

struct Check_result {
    int failed_field = 0; // 1 to 8 for the first bad field; 0 when all are good
    Inputs inputs;        // valid only when failed_field is 0
};

// Reads the fields in order 1 to 8 with their label captions; stops at the
// first bad field after its one warning.
Check_result Read_and_check(const std::array<std::string, 8>& field_texts,
                            const std::array<std::string, 8>& label_captions);

struct Report_context {
    std::array<std::string, 8> field_texts;
    std::array<std::string, 8> label_captions;
    std::string comments_caption;           // caption of lblComments
    std::vector<std::string> comment_lines; // lines of memoComments
    bool results_hold_text = false;         // memoResults already holds a line
};

// Computes the tests and the confidence limits and returns the report lines
// to append to memoResults. Throws (for example EArgumentError) when a result
// cannot be computed; then nothing is to be shown.
std::vector<std::string> Compute_report(const Inputs& inputs, int test_choice, const Report_context& context);

// The results viewer's caption while it shows a report: "Results viewer: "
// followed by the application title.
std::string Results_viewer_caption();

} // namespace analysis

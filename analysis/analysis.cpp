// The compute command without its window: the eight fields read and checked
// in order, then the tests, the limits and the report lines.

#include "analysis.h"

#include "Raruzid_Izivid_Oravuv.h"
#include "report_text.h"
#include "settings.h"
#include "single_case_tests.h"

namespace analysis {

int Test_choice = 2;

namespace ri = Raruzid_Izivid_Oravuv;

Check_result Read_and_check(const std::array<std::string, 8>& field_texts,
                            const std::array<std::string, 8>& label_captions)
{
    Check_result result;
    std::array<double, 8> values{};
    for (int i = 0; i < 8; ++i) {
        const int field = i + 1;
        const std::string& caption = label_captions[i];
        values[i] = ri::Read_field_value(field_texts[i], caption);
        bool good = !ri::Input_error;
        // A range check only runs on a value that converted, so one bad
        // field gives exactly one warning.
        if (good) {
            if (field == 2 || field == 4)
                good = ri::Check_std_dev(caption, values[i]);
            else if (field == 5)
                good = ri::Check_correlation(caption, values[i]);
            else if (field == 6)
                good = ri::Check_sample_size(caption, values[i]);
        }
        if (!good) {
            result.failed_field = field;
            return result;
        }
    }
    Inputs& in = result.inputs;
    in.mX = values[0];
    in.sX = values[1];
    in.mY = values[2];
    in.sY = values[3];
    in.r = values[4];
    in.sample_size = values[5];
    in.n = static_cast<int>(values[5]); // Check_sample_size made sure it is whole and fits
    in.x = values[6];
    in.y = values[7];
    return result;
}

std::vector<std::string> Compute_report(const Inputs& inputs, int test_choice, const Report_context& context)
{
    return Report_lines(Compute_results(inputs, test_choice), test_choice, context);
}

std::string Results_viewer_caption() { return "Results viewer: " + Application_title; }

} // namespace analysis

// The compute command: the eight fields read and checked in order, the store
// step, then the tests, the limits and the report lines.

#include "analysis.h"

#include "Raruzid_Izivid_Oravuv.h"
#include "extras.h"
#include "single_case_tests.h"

namespace analysis {

namespace ri = Raruzid_Izivid_Oravuv;

namespace {

// The control figures of fields 1 to 6 once they passed the checks.
Control_sample Control_of(const std::array<double, 8>& values)
{
    Control_sample control;
    control.mX = values[0];
    control.sX = values[1];
    control.mY = values[2];
    control.sY = values[3];
    control.r = values[4];
    control.sample_size = values[5];
    control.n = static_cast<int>(values[5]); // the size check made sure it is whole and fits
    return control;
}

} // namespace

Check_result Read_and_check(const std::array<std::string, 8>& field_texts,
                            const std::array<std::string, 8>& label_captions, const Field_reader& read)
{
    Check_result result;
    std::array<double, 8> values{};
    for (int i = 0; i < 8; ++i) {
        const int field = i + 1;
        const std::string& caption = label_captions[i];
        values[i] = read ? read(field_texts[i], caption) : ri::Read_field_value(field_texts[i], caption);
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
    result.inputs.control = Control_of(values);
    result.inputs.patient = {values[6], values[7]};
    return result;
}

std::optional<Control_sample> Quiet_control_sample(const std::array<std::string, 6>& texts)
{
    std::array<double, 8> values{};
    for (int i = 0; i < 6; ++i) {
        const auto value = ri::Field_number(texts[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    if (!ri::Is_std_dev(values[1]) || !ri::Is_std_dev(values[3]) || !ri::Is_correlation(values[4]) ||
        !ri::Is_sample_size(values[5]))
        return std::nullopt;
    return Control_of(values);
}

Analysis_result Analyse(const Inputs& inputs, const Analysis_options& options)
{
    Analysis_result result = Compute_results(inputs, options.test);
    if (options.extras) result.extras = Compute_extras(result, *options.extras, options.extras_in_parallel);
    return result;
}

Run_outcome Run_analysis(const Report_context& context, const Run_options& options, const Store_step& store)
{
    Run_outcome outcome;
    const Check_result checked = Read_and_check(context.field_texts, context.label_captions, options.read);
    if (checked.failed_field != 0) {
        outcome.failed_field = checked.failed_field;
        return outcome;
    }
    if (store) store(context.field_texts);
    outcome.result = Analyse(checked.inputs, options);
    outcome.report_lines = Report_lines(*outcome.result, context);
    return outcome;
}

} // namespace analysis

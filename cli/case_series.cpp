/*
 * Runs one control sample against patient after patient. Each run passes the worksheet's eight
 * field texts, the six control texts then the patient's x and y, to the analysis. host collects
 * the worksheet's warnings, and every step empties it before it starts and then takes what that
 * step added. Reader lets typed control figures, set by Use_control_figures before the first
 * check, replace the control texts in the computation while the texts still appear in the report.
 * Check_control and Check_extras run once for the sample, and Compute runs once per patient.
 */
#include "case_series.h"

#include <exception>
#include <new>

#include "Raruzid_Izivid_Oravuv.h"
#include "bayesian_tests.h"
#include "confidence_limits.h"
#include "numbers.h"
#include "worksheet_texts.h"

namespace cli {

namespace {

// Joins the messages with single spaces; an empty list gives an empty string.
std::string Joined(const std::vector<std::string>& messages)
{
    std::string text;
    for (const auto& message : messages) {
        if (!text.empty()) text += ' ';
        text += message;
    }
    return text;
}

} // namespace

std::array<std::string, 8> Field_texts(const Control_texts& control, const std::string& x, const std::string& y)
{
    return {control[0], control[1], control[2], control[3], control[4], control[5], x, y};
}

// host is stored as a reference, so it must outlive the series.
Case_series::Case_series(Control_texts control_texts, analysis::Difference_test difference_test, Message_host& host,
                         std::optional<analysis::Draw_options> extras)
    : control(std::move(control_texts)), test(difference_test), extras(extras), host(host)
{
}

// Without typed figures, every field is read from its text. With them, a field whose label matches
// one of the first six captions returns the typed figure instead. Any other field, namely the
// patient's x and y, is still read from its text.
analysis::Field_reader Case_series::Reader() const
{
    if (!typed_control) return Read_field_number;
    const analysis::Control_sample& c = *typed_control;
    // The order must match the first six of worksheet::Input_captions: mean and SD on X, mean and
    // SD on Y, r, n.
    const std::array<double, 6> figures = {c.mX, c.sX, c.mY, c.sY, c.r, c.sample_size};
    return [figures](const std::string& text, const std::string& label) {
        for (size_t i = 0; i < figures.size(); ++i) {
            if (label != worksheet::Input_captions[i]) continue;
            // Raruzid_Izivid_Oravuv::Input_error is cleared before each typed figure is returned.
            Raruzid_Izivid_Oravuv::Input_error = false;
            return figures[i];
        }
        return Read_field_number(text, label);
    };
}

Control_check Case_series::Check_control() const
{
    // The worksheet's checks run field by field; a patient that passes every
    // check leaves the control figures' verdict alone.
    host.Take();
    // The patient is filled in as "0","0", so only the six control fields can decide the verdict.
    const auto checked =
        analysis::Read_and_check(Field_texts(control, "0", "0"), worksheet::Input_captions, Reader());
    Control_check check;
    check.failed_figure = checked.failed_field;
    check.reason = Joined(host.Take());
    // The read figures are kept only when no field failed. Otherwise the returned control keeps
    // its default values.
    if (checked.failed_field == 0) check.control = checked.inputs.control;
    return check;
}

std::string Case_series::Check_extras(const analysis::Control_sample& checked) const
{
    if (!extras) return {};
    // The difference test asks the most of the sample (both tasks, and four
    // controls under the calibrated prior); one draw at the control means
    // runs its checks, whatever the patient.
    analysis::Draw_options one_draw = *extras;
    // A single draw is enough to run the difference test's checks on the sample without simulating
    // in earnest.
    one_draw.draws = 1;
    try {
        // The patient is placed at the control means, and the result is discarded. Only a thrown
        // EBayesian_argument_error counts.
        analysis::Bayesian_difference_test({checked, {checked.mX, checked.mY}}, one_draw);
    } catch (const analysis::EBayesian_argument_error& e) {
        return e.what();
    }
    return {};
}

Patient_outcome Case_series::Compute(const std::string& x, const std::string& y, bool results_hold_text,
                                     const std::vector<std::string>& notes) const
{
    analysis::Report_context context;
    context.field_texts = Field_texts(control, x, y);
    context.label_captions = worksheet::Input_captions;
    context.comments_caption = worksheet::Comments_caption;
    context.results_hold_text = results_hold_text;
    context.comment_lines = notes;
    Patient_outcome outcome;
    // Drops warnings left over from earlier calls, so this patient's messages are the only ones
    // collected.
    host.Take();
    try {
        analysis::Run_options options(test);
        options.read = Reader();
        options.extras = extras;
        auto run = analysis::Run_analysis(context, options, {});
        outcome.failed_field = run.failed_field;
        outcome.result = std::move(run.result);
        outcome.report_lines = std::move(run.report_lines);
    } catch (const std::bad_alloc&) {
        throw; // a lack of memory ends the run, not this row
    } catch (const analysis::ESearch_range_error&) {
        outcome.result.reset();
        outcome.error = "the confidence limits cannot be computed for these scores (the search for the "
                        "noncentrality parameter would leave -32768 to 32768)";
    } catch (const std::exception& e) {
        // The confidence search leaving its range, and any other figure that
        // cannot be computed for this patient.
        outcome.result.reset();
        outcome.error = e.what();
    }
    // When a patient field failed, the collected warnings become the error. When a result exists,
    // they become notes. After a thrown error, they are dropped and the exception's text stays as
    // the error.
    auto messages = host.Take();
    if (outcome.failed_field != 0)
        outcome.error = Joined(messages);
    else if (outcome.result)
        outcome.notes = std::move(messages);
    // When the calibrated prior ran out of tries, a note reports how many draws it kept out of the
    // number asked for.
    if (outcome.result && outcome.result->extras && outcome.result->extras->difference.tries_exhausted) {
        const auto& difference = outcome.result->extras->difference;
        outcome.notes.push_back("the calibrated prior kept only " + std::to_string(difference.draws) + " of " +
                                std::to_string(extras->draws) + " draws in " + std::to_string(difference.tries) +
                                " tries; the Bayesian difference test rests on the draws kept");
    }
    return outcome;
}

} // namespace cli

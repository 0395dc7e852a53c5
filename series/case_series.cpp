/*
 * Runs one control sample against patient after patient. The control figures are checked first,
 * either as texts read field by field or as numbers given the worksheet's range checks. The sample
 * that passes goes to Case_series together with the texts its reports list. Compute reads a
 * patient's two cells, runs the analysis and turns the analysis's errors into a failed row. When
 * only the search for the confidence limits fails, it keeps the tests alone. Every check and run
 * starts by draining the shared Message_host, so each outcome carries only its own warnings.
 */
#include "case_series.h"

#include "Raruzid_Izivid_Oravuv.h"
#include "bayesian_tests.h"
#include "confidence_limits.h"
#include "extras.h"
#include "single_case_tests.h"
#include "input_captions.h"
#include "numbers.h"
#include "row_errors.h"
#include "settings.h"

namespace series {

namespace ri = Raruzid_Izivid_Oravuv;

namespace {

// Puts the messages on one line with one blank between them; no messages give an empty text.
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

Control_check Check_control_texts(const Control_texts& texts, Message_host& host)
{
    // The worksheet's checks run field by field; a patient that passes every
    // check leaves the control figures' verdict alone.
    host.Take();
    // The host was emptied just before, so reason holds only this check's warnings. failed_field
    // is the first field refused, counted from 1, or 0; the control figures are kept only when it
    // is 0.
    const auto checked =
        analysis::Read_and_check(Field_texts(texts, "0", "0"), analysis::Input_captions, Read_field_number);
    Control_check check;
    check.failed_figure = checked.failed_field;
    check.reason = Joined(host.Take());
    if (checked.failed_field == 0) check.control = checked.inputs.control;
    return check;
}

Control_check Check_control_figures(const analysis::Control_sample& control, Message_host& host)
{
    // Emptying the host first keeps reason to the warnings of these checks alone.
    host.Take();
    const auto& captions = analysis::Input_captions;
    // One check per figure, in the order mX, sX, mY, sY, r, n; the means have none. The loop stops
    // at the first check that fails and records its position from 1, so a failing SD on Y gives 4
    // and r and n are never checked.
    const std::array<bool (*)(const std::string&, double), 6> checks = {
        nullptr, ri::Check_std_dev, nullptr, ri::Check_std_dev, ri::Check_correlation, ri::Check_sample_size};
    const std::array<double, 6> figures = {control.mX, control.sX, control.mY, control.sY, control.r,
                                           control.sample_size};
    Control_check check;
    for (int i = 0; i < 6 && check.failed_figure == 0; ++i)
        if (checks[i] && !checks[i](captions[i], figures[i])) check.failed_figure = i + 1;
    check.reason = Joined(host.Take());
    if (check.failed_figure == 0) check.control = control;
    return check;
}

Control_texts Texts_of(const analysis::Control_sample& c)
{
    return {Shortest_text(c.mX), Shortest_text(c.sX), Shortest_text(c.mY), Shortest_text(c.sY), Shortest_text(c.r),
            Shortest_text(c.sample_size)};
}

Case_series::Case_series(const analysis::Control_sample& control, Control_texts control_texts,
                         analysis::Difference_test test, Message_host& host,
                         std::optional<analysis::Draw_options> extras)
    : control(control), control_texts(std::move(control_texts)), options(test), host(host)
{
    // The options are built from the test alone, and the extras are set afterwards; an empty
    // extras leaves the run without them.
    options.extras = extras;
}

std::string Case_series::Check_extras() const
{
    if (!options.extras) return {};
    // The difference test asks the most of the sample (both tasks, and four
    // controls under the calibrated prior); one draw at the control means
    // runs its checks, whatever the patient.
    analysis::Draw_options one_draw = *options.extras;
    // One draw is enough to reach the test's argument checks, and the catch returns their error as
    // the reason.
    one_draw.draws = 1;
    try {
        analysis::Bayesian_difference_test({control, {control.mX, control.mY}}, one_draw);
    } catch (const analysis::EBayesian_argument_error& e) {
        return e.what();
    }
    return {};
}

Patient_outcome Case_series::Compute(const std::string& x, const std::string& y, Report_request report) const
{
    Patient_outcome outcome;
    // Empties the host so that this outcome's notes and error hold this patient's messages only.
    host.Take();
    // The scores as the worksheet reads fields 7 and 8: the first one refused
    // stops the row with its warning.
    analysis::Inputs inputs{control, {}};
    const std::array<const std::string*, 2> cells = {&x, &y};
    const std::array<double*, 2> scores = {&inputs.patient.x, &inputs.patient.y};
    for (int i = 0; i < 2; ++i) {
        *scores[i] = Read_field_number(*cells[i], analysis::Input_captions[6 + i]);
        // ri::Input_error set after a read marks the score as refused. The field counts from 1, so
        // x gives 7 and y gives 8, and a refused x leaves y unread.
        if (ri::Input_error) {
            outcome.failed_field = 7 + i;
            outcome.error = Joined(host.Take());
            return outcome;
        }
    }
    std::string limits_error;
    // Row_error_of runs the analysis and yields the row's error text when it fails, nothing when
    // it succeeds.
    const auto error = Row_error_of([&] {
        try {
            outcome.result = analysis::Analyse(inputs, options);
        } catch (const analysis::ESearch_range_error&) {
            // The tests need no search: the row keeps them and leaves only
            // the limits empty, with the reason.
            limits_error = Row_error_or_rethrow();
            outcome.result = analysis::Compute_tests(inputs, options.test);
            if (options.extras) outcome.result->extras = analysis::Compute_extras(*outcome.result, *options.extras);
        }
        outcome.table = analysis::Exact_figures(*outcome.result);
    });
    // A failed row keeps neither result nor table, and the host's next Take drops the warnings it
    // raised.
    if (error) {
        outcome.result.reset();
        outcome.table.reset();
        outcome.error = *error;
        host.Take();
        return outcome;
    }
    // A computed run's warnings become its notes, also when only the limits failed.
    outcome.notes = host.Take();
    // With the limits missing, the row returns before the report and before the note on kept
    // draws.
    if (!limits_error.empty()) {
        outcome.error = limits_error;
        return outcome;
    }
    if (report.wanted) {
        analysis::Report_context context;
        context.field_texts = Field_texts(control_texts, x, y);
        context.label_captions = analysis::Input_captions;
        context.comments_caption = analysis::Comments_caption;
        context.results_hold_text = report.results_hold_text;
        context.comment_lines = report.notes;
        context.application_title = Application_title;
        outcome.report_lines = analysis::Report_lines(*outcome.result, context);
    }
    // Exhausted tries add a note such as "kept only 8000 of 10000 draws in 50000 tries" after the
    // report lines are built.
    if (outcome.result->extras && outcome.result->extras->difference.tries_exhausted) {
        const auto& difference = outcome.result->extras->difference;
        outcome.notes.push_back("the calibrated prior kept only " + std::to_string(difference.draws) + " of " +
                                std::to_string(options.extras->draws) + " draws in " +
                                std::to_string(difference.tries) +
                                " tries; the Bayesian difference test rests on the draws kept");
    }
    return outcome;
}

} // namespace series

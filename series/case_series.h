#pragma once
// One control sample tested against patient after patient. The control
// sample is checked once per run, as typed figures; each patient's two cells
// are converted and handed with them to the typed analysis. The report lines
// are built only when the run writes reports.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis.h"
#include "message_host.h"
#include "table_figures.h"

namespace series {

// The control figures as the six texts of the worksheet's first fields:
// mean and SD on X, mean and SD on Y, r, n.
using Control_texts = std::array<std::string, 6>;

struct Control_check {
    // 1 to 6: the first bad figure; 0: the control sample is good.
    int failed_figure = 0;
    std::string reason;               // the check's warning, one line
    analysis::Control_sample control; // the figures read, when good
};

// The texts path: the six figures read as the worksheet reads its fields,
// with every check of the worksheet.
Control_check Check_control_texts(const Control_texts& texts, Message_host& host);

// The typed path: figures already numbers (full precision, for example from
// raw scores) get the worksheet's range checks.
Control_check Check_control_figures(const analysis::Control_sample& control, Message_host& host);

// The texts a report lists for typed figures: each in the fewest digits that
// read back the same number.
Control_texts Texts_of(const analysis::Control_sample& control);

struct Patient_outcome {
    std::optional<analysis::Analysis_result> result;
    std::vector<std::string> report_lines; // only when asked for
    // 7 or 8 when the patient's score on X or Y was refused; 0 otherwise.
    int failed_field = 0;
    // The figures the table prints, with every digit right (the report
    // prints the result's own).
    std::optional<analysis::Table_figures> table;
    // Why nothing was computed, or, with a result, why its confidence limits
    // are empty; empty when everything was computed.
    std::string error;
    std::vector<std::string> notes; // warnings of a computed run
};

// The eight field texts of a run: the control texts, then x and y.
std::array<std::string, 8> Field_texts(const Control_texts& control, const std::string& x, const std::string& y);

// Whether a report is written for a patient, and whether one was written
// before it (then a separator line goes first).
struct Report_request {
    bool wanted = false;
    bool results_hold_text = false;
    std::vector<std::string> notes; // the report's notes lines (the patient's id)
};

class Case_series {
public:
    // control: a sample that passed Check_control_texts or
    // Check_control_figures; control_texts: the figures as the reports list
    // them. host collects the warnings; it must outlive the series. extras:
    // the effect sizes and Bayesian tests over these draws, for every
    // patient; none when empty.
    Case_series(const analysis::Control_sample& control, Control_texts control_texts,
                analysis::Difference_test test, Message_host& host,
                std::optional<analysis::Draw_options> extras = std::nullopt);

    // Why the Bayesian tests cannot start from the control sample (the
    // calibrated prior needs four controls); empty when they can, or when no
    // extras are asked for. It holds for every patient alike.
    std::string Check_extras() const;

    // One patient's run; x and y are the cells with a point as decimal
    // separator. Only the analysis's own errors make a failed row; any other
    // exception (no memory, a broken invariant) ends the run.
    Patient_outcome Compute(const std::string& x, const std::string& y, Report_request report = {}) const;

    const analysis::Control_sample& Control() const { return control; }
    analysis::Difference_test Test() const { return options.test; }
    const std::optional<analysis::Draw_options>& Extras() const { return options.extras; }

private:
    analysis::Control_sample control;
    Control_texts control_texts;
    analysis::Analysis_options options;
    Message_host& host;
};

} // namespace series

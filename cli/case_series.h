#pragma once
// One control sample tested against patient after patient: each patient goes
// through the compute command with the control figures' texts and the
// patient's two cells, as the worksheet would run it with those eight texts.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "analysis.h"
#include "message_host.h"

namespace cli {

// The control figures as the six texts of the worksheet's first fields:
// mean and SD on X, mean and SD on Y, r, n.
using Control_texts = std::array<std::string, 6>;

struct Control_check {
    // 1 to 6: the first bad figure; 0: the control sample is good.
    int failed_figure = 0;
    std::string reason;             // the check's warning, one line
    analysis::Control_sample control; // the figures read, when good
};

struct Patient_outcome {
    std::optional<analysis::Analysis_result> result;
    std::vector<std::string> report_lines;
    // 7 or 8 when the patient's score on X or Y was refused; 0 otherwise.
    int failed_field = 0;
    std::string error;              // why nothing was computed; empty when computed
    std::vector<std::string> notes; // warnings of a computed run
};

// The eight field texts of a run: the control texts, then x and y.
std::array<std::string, 8> Field_texts(const Control_texts& control, const std::string& x, const std::string& y);

class Case_series {
public:
    // host collects the checks' warnings; it must outlive the series.
    // extras: the effect sizes and Bayesian tests over these draws, for
    // every patient; none when empty.
    Case_series(Control_texts control, analysis::Difference_test test, Message_host& host,
                std::optional<analysis::Draw_options> extras = std::nullopt);

    // The control figures as the analysis computes with them, when they are
    // more precise than their texts (computed from raw scores); the texts
    // then only stand in the report. Before the first check.
    void Use_control_figures(const analysis::Control_sample& figures) { typed_control = figures; }

    // Every check of the worksheet on the control figures.
    Control_check Check_control() const;

    // Why the Bayesian tests cannot start from the checked control sample
    // (the calibrated prior needs four controls); empty when they can, or
    // when no extras are asked for. It holds for every patient alike.
    std::string Check_extras(const analysis::Control_sample& control) const;

    // One patient's run; x and y are the cells with a point as decimal
    // separator. results_hold_text: a report was written before this one.
    // notes: the report's notes lines (the patient's id).
    Patient_outcome Compute(const std::string& x, const std::string& y, bool results_hold_text,
                            const std::vector<std::string>& notes = {}) const;

    analysis::Difference_test Test() const { return test; }
    const std::optional<analysis::Draw_options>& Extras() const { return extras; }

private:
    analysis::Field_reader Reader() const;

    Control_texts control;
    std::optional<analysis::Control_sample> typed_control;
    analysis::Difference_test test;
    std::optional<analysis::Draw_options> extras;
    Message_host& host;
};

} // namespace cli

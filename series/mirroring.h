#pragma once
// Tasks on which a higher score means worse performance (reaction times,
// errors). The analysis takes a deficit to be a low score, so such a task
// is mirrored before it: the patient's score and the control mean change
// sign, the standard deviation stays, and the correlation changes sign when
// exactly one of the two tasks is mirrored (corr(-X, Y) = -corr(X, Y)). A
// deficit then means worse performance on every task.

#include <string>
#include <vector>

#include "analysis_types.h"
#include "case_series.h"

namespace series {

struct Higher_is_worse {
    bool x = false, y = false;

    bool Any() const { return x || y; }
    // "x", "y", "x,y", or "" for none.
    std::string Names() const;
};

// A number's text with the other sign ("-" added or taken off); an empty
// text stays empty.
std::string Negated_text(const std::string& text);

analysis::Control_sample Mirrored(analysis::Control_sample control, Higher_is_worse tasks);
// The control figures' texts (mX, sX, mY, sY, r, n), mirrored alike.
Control_texts Mirrored(Control_texts texts, Higher_is_worse tasks);

// The German report's note on the mirrored tasks; none when none is.
std::vector<std::string> Mirroring_report_notes(Higher_is_worse tasks);

} // namespace series

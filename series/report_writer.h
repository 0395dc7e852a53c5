#pragma once
// The reports of a case series in one file, as the results viewer would hold
// and save them after the same runs: each report's lines end with a line
// break, the second and later reports begin with the viewer's separator line
// (the analysis adds it when the viewer already holds text), and the bytes
// are those of a saved result file (Windows-1252, CR LF).

#include <string>
#include <vector>

#include "table.h"

namespace series {

class Report_writer {
public:
    explicit Report_writer(Sink sink) : sink(std::move(sink)) {}

    // A report has been written: the next one follows the viewer's text.
    bool Holds_text() const { return holds_text; }
    void Add(const std::vector<std::string>& lines);
    // A short report for a patient that was not computed: the title, the
    // notes lines (the id) and the reason, so that the reports and the rows
    // of the table match one to one.
    void Add_failed(const std::vector<std::string>& notes, const std::string& reason);

private:
    Sink sink;
    bool holds_text = false;
};

} // namespace series

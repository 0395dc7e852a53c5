#include "report_writer.h"

#include "result_file.h"
#include "settings.h"
#include "worksheet_texts.h"

namespace series {

void Report_writer::Add(const std::vector<std::string>& lines)
{
    if (lines.empty()) return;
    // Each piece ends with its line feed, so no CR LF pair is split between
    // two pieces.
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    sink(platform::Result_file_bytes(text));
    holds_text = true;
}

void Report_writer::Add_failed(const std::vector<std::string>& notes, const std::string& reason)
{
    std::vector<std::string> lines;
    if (holds_text) lines.push_back(std::string(63, '-'));
    lines.insert(lines.end(), {"", Application_title, ""});
    for (size_t i = 0; i < notes.size(); ++i)
        lines.push_back(i == 0 ? " " + worksheet::Comments_caption + " " + notes[i] : std::string(15, ' ') + notes[i]);
    lines.insert(lines.end(), {" ", "", " NICHT BERECHNET: " + reason});
    Add(lines);
}

} // namespace series

#include "report_writer.h"

#include "result_file.h"

namespace cli {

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

} // namespace cli

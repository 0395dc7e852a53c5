#pragma once
// The plain-text print channel: text on the system's default printer, with
// no print dialog, in Courier New at 8 points, black, from the top left
// corner of the printable area (layout: print_layout.h).

#include <string>

namespace platform_qt {

// Prints text as one job named job_title. Throws platform::Printer_error with
// the printing system's message when no usable printer is there; a job that
// was opened is always closed again (aborted on failure).
void Print_plain_text(const std::string& text, const std::string& job_title = {});

} // namespace platform_qt

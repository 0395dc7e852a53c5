#pragma once
// The plain-text print channel: text on the system's default printer, with
// no print dialog, in Courier New at 8 points, black, from the top left
// corner of the printable area (layout: print_layout.h).

#include <string>
#include <vector>

#include <QFont>
#include <QSize>

#include "print_layout.h"

class QFontMetrics;

namespace platform_qt {

// Courier New at 8 points (or a metric-compatible monospaced face).
QFont Print_font();
// text laid out (print_layout.h) in the font of metrics on pages of
// printable size, in the device units the metrics were taken in.
std::vector<platform::Printed_page> Lay_out_in_font(const std::string& text, const QFontMetrics& metrics,
                                                    QSize printable);

// Prints text as one job named job_title. Throws platform::Printer_error with
// the printing system's message when no usable printer is there; a job that
// was opened is always closed again (aborted on failure).
void Print_plain_text(const std::string& text, const std::string& job_title = {});

} // namespace platform_qt

#include "print_channel.h"

#include <unordered_map>

#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#if TALVERN_HAVE_CUPS
#include <cups/cups.h>
#endif

#include "run_time_errors.h"

namespace platform_qt {

namespace {

constexpr int Print_font_points = 8;

// Aborts the job unless it was finished, so a failure never leaves a print
// job half open.
class Job_guard {
public:
    Job_guard(QPrinter& printer, QPainter& painter) : printer(printer), painter(painter) {}
    ~Job_guard()
    {
        if (!painter.isActive()) return;
        printer.abort();
        painter.end();
    }
    Job_guard(const Job_guard&) = delete;
    Job_guard& operator=(const Job_guard&) = delete;

private:
    QPrinter& printer;
    QPainter& painter;
};

// Qt hands the finished document to CUPS but drops CUPS's answer, so a queue
// that refuses the job would pass for success. libcups keeps the answer of
// its last request (per thread), and Qt's submission is that last request.
void Check_job_accepted()
{
#if TALVERN_HAVE_CUPS
    if (cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
        const char* message = cupsLastErrorString();
        throw platform::Printer_error(message && *message ? message : "The print job was not accepted");
    }
#endif
}

} // namespace

QFont Print_font()
{
    // Where Courier New is not installed the font system substitutes a
    // metric-compatible monospaced face; the hint keeps it monospaced.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(Print_font_points);
    return font;
}

std::vector<platform::Printed_page> Lay_out_in_font(const std::string& text, const QFontMetrics& metrics,
                                                    QSize printable)
{
    const platform::Page_metrics page{printable.width(), printable.height(), metrics.height(),
                                      metrics.averageCharWidth()};
    std::unordered_map<char32_t, int> widths;
    const auto width_of = [&](char32_t c) {
        auto found = widths.find(c);
        if (found != widths.end()) return found->second;
        const int w = metrics.horizontalAdvance(QString::fromUcs4(&c, 1));
        widths.emplace(c, w);
        return w;
    };
    return platform::Lay_out_plain_text(text, width_of, page);
}

void Print_plain_text(const std::string& text, const std::string& job_title)
{
    const QPrinterInfo default_printer = QPrinterInfo::defaultPrinter();
    if (default_printer.isNull()) throw platform::Printer_error("There is no default printer currently selected");

    QPrinter printer(default_printer, QPrinter::HighResolution);
    if (!printer.isValid()) throw platform::Printer_error("Printer selected is not valid");
    printer.setDocName(QString::fromStdString(job_title));
    // Margins at the printer's own minimum put the origin at the top left
    // corner of the printable area (Qt's default adds 10 points all round).
    QPageLayout layout = printer.pageLayout();
    layout.setMargins(layout.minimumMargins());
    printer.setPageLayout(layout);

    QPainter painter;
    Job_guard guard(printer, painter);
    if (!painter.begin(&printer)) throw platform::Printer_error("Printer selected is not valid");
    painter.setFont(Print_font());
    painter.setPen(Qt::black);

    const QFontMetrics metrics = painter.fontMetrics();
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    const auto pages = Lay_out_in_font(text, metrics, printable.size());
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0 && !printer.newPage()) throw platform::Printer_error("The printer could not start a new page");
        for (const auto& piece : pages[i])
            painter.drawText(QPoint(piece.x, piece.y + metrics.ascent()), QString::fromStdString(piece.text));
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw platform::Printer_error("The print job could not be completed");
    Check_job_accepted();
}

} // namespace platform_qt

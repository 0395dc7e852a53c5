#include "report_pdf.h"

#include <cerrno>
#include <optional>

#include <QBuffer>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "build_info.h"
#include "picture.h"
#include "print_channel.h"
#include "run_time_errors.h"

namespace {

constexpr int Resolution = 600; // dots per inch of the page's coordinates
// The longest report line (109 characters, the extras block's) fits on one
// line at the print font's 4.8-point advance: 188 of A4's 210 mm.
constexpr double Side_margin_mm = 11;
// Lines of the page's room that the header and the footer take.
constexpr int Header_lines = 3;
constexpr int Footer_lines = 2;

struct Placed_picture {
    QRect area;
    const Run_record* run = nullptr;
    int number = 0;
};

struct Page_plan {
    platform::Printed_page text;
    std::optional<Placed_picture> picture;
};

// The pages of every part: its text from the top of a new page, then its
// picture below the text, or at the top of one more page where the rest of
// the last page is too short.
std::vector<Page_plan> Plan_pages(const std::vector<Pdf_part>& parts, const QFontMetrics& metrics, QSize body)
{
    const int picture_height = static_cast<int>(body.width() * picture::Canvas_height / picture::Canvas_width);
    const int gap = 2 * metrics.height();
    std::vector<Page_plan> plan;
    for (const Pdf_part& part : parts) {
        if (part.text.find_first_not_of(" \n\r\t") == std::string::npos && !part.run) continue;
        for (auto& page : platform_qt::Lay_out_in_font(part.text, metrics, body)) plan.push_back({std::move(page), {}});
        if (!part.run) continue;
        int used = 0;
        for (const auto& piece : plan.back().text) used = std::max(used, piece.y + metrics.height());
        int top = used > 0 ? used + gap : 0;
        if (top + picture_height > body.height()) {
            plan.push_back({});
            top = 0;
        }
        plan.back().picture = Placed_picture{QRect(0, top, body.width(), picture_height), part.run, part.number};
    }
    if (plan.empty()) plan.emplace_back(); // an empty viewer gives one empty page
    return plan;
}

} // namespace

std::string Report_pdf_bytes(const std::vector<Pdf_part>& parts, const QDate& date)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(Resolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(Side_margin_mm, 15, Side_margin_mm, 15), QPageLayout::Millimeter));
        writer.setTitle(QStringLiteral("Talvern \u2013 Ergebnisse"));
        writer.setCreator(QStringLiteral("Talvern %1").arg(QString::fromUtf8(build_info::Version)));

        QPainter painter;
        if (!painter.begin(&writer)) throw platform::File_error(EIO);
        painter.setFont(platform_qt::Print_font());
        painter.setPen(Qt::black);
        const QFontMetrics metrics = painter.fontMetrics();
        const QRect page = writer.pageLayout().paintRectPixels(Resolution);
        const int line = metrics.height();
        const int body_top = Header_lines * line;
        const QSize body(page.width(), page.height() - body_top - Footer_lines * line);

        const auto plan = Plan_pages(parts, metrics, body);
        const QString date_text = date.toString(QStringLiteral("dd.MM.yyyy"));
        for (size_t i = 0; i < plan.size(); ++i) {
            if (i > 0 && !writer.newPage()) throw platform::File_error(EIO);
            const QRect header(0, 0, page.width(), line);
            painter.drawText(header, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Talvern \u2013 Ergebnisse"));
            painter.drawText(header, Qt::AlignRight | Qt::AlignVCenter, date_text);
            painter.drawLine(0, line + line / 2, page.width(), line + line / 2);
            painter.drawText(QRect(0, page.height() - line, page.width(), line), Qt::AlignHCenter | Qt::AlignVCenter,
                             QStringLiteral("Seite %1 von %2").arg(i + 1).arg(plan.size()));
            for (const auto& piece : plan[i].text)
                painter.drawText(QPoint(piece.x, body_top + piece.y + metrics.ascent()),
                                 QString::fromStdString(piece.text));
            if (const auto& placed = plan[i].picture) {
                picture::Draw(painter, placed->area.translated(0, body_top), *placed->run, placed->number);
            }
        }
        if (!painter.end()) throw platform::File_error(EIO);
    }
    return buffer.data().toStdString();
}

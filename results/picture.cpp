/*
 * Draws the figure of one run on a fixed canvas: a caption, three panels (test X, test Y and the
 * X–Y discrepancy) and a legend. Lay_out splits the canvas into a two-by-two grid and fills each
 * Panel with its plot rectangle, curve centre and spread, patient value, axis range and interval
 * band. Axis_for and Band_of supply the axis and the band. Draw scales that canvas onto the
 * caller's area and paints the caption, each panel through Draw_panel, then the legend, all in
 * canvas units.
 */
#include "picture.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include "number_format.h"

namespace picture {

namespace {

// Canvas units, the ones Draw scales to the target area; the panels start at Margin +
// Caption_height = 46 from the top.
constexpr double Margin = 12;
constexpr double Caption_height = 34;
constexpr double Panel_gap = 14;
// Room in each panel above the plot (title, summary) and below it (the
// interval bar, tick labels, axis label).
constexpr double Panel_top = 52;
constexpr double Panel_bottom = 50;
// Left and right inset of the plot inside its panel frame.
constexpr double Plot_side = 16;
// The curve's peak reaches this share of the plot's height; the patient's
// line runs to the top, so above the curve it stands alone.
constexpr double Curve_peak = 0.8;
// The interval bar hangs just below the axis line; ticks and their numbers start below it.
constexpr double Bar_height = 7;
// Axes span the controls' mean +- 4 standard deviations, widened to show the
// patient with half a standard deviation to spare.
constexpr double Axis_half_width = 4;
constexpr double Patient_room = 0.5;
// Beyond this many standard deviates the limits of a percentage are not
// searched (it prints as 0 or 100 there).
constexpr double Settled_tail = 6.5;

// Grey of the interval bar, of the shaded area under the curve and of the dashed mean line, in
// that order.
const QColor Band_grey(150, 150, 150);
const QColor Light_grey(215, 215, 215);
const QColor Mean_grey(110, 110, 110);

QString Number(double value, int decimals)
{
    return QString::fromStdString(platform::Fixed(value, decimals));
}

// Two decimals through Number, then " %".
QString Percent(double value) { return Number(value, 2) + QStringLiteral(" %"); }

// 1, 2 or 5 times a power of ten, giving about six ticks over span.
double Tick_step(double span)
{
    // Worked case: span 10 gives raw 1.67, magnitude 1, scaled 1.67 and so step 2; span 0.9 gives
    // raw 0.15, magnitude 0.1, scaled 1.5 and so step 0.2. Needs a positive span.
    const double raw = span / 6;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double scaled = raw / magnitude;
    return (scaled < 1.5 ? 1 : scaled < 3 ? 2 : scaled < 7 ? 5 : 10) * magnitude;
}

Axis Axis_for(double centre, double spread, double patient, const QRectF& plot)
{
    // Without a usable spread, the distance from centre to patient (at least 1) sets the scale.
    // Example: centre 50, spread 10, patient 20 gives lowest min(10, 15) = 10 and highest max(90,
    // 25) = 90; patient 5 gives lowest 0.
    double width = spread > 0 && std::isfinite(spread) ? spread : std::max(std::fabs(patient - centre), 1.0);
    Axis axis;
    axis.lowest = std::min(centre - Axis_half_width * width, patient - Patient_room * width);
    axis.highest = std::max(centre + Axis_half_width * width, patient + Patient_room * width);
    axis.left = plot.left();
    axis.right = plot.right();
    return axis;
}

// The limits of a percentage as positions on the axis: the noncentrality
// limits divided by sqrt(n) are standard scores. A limit that was not
// searched lies beyond the cut-off at 6.5 standard deviates on the patient's
// side (below it for a score below the mean): the bar then runs from that
// point off the axis. below: the standard scores are those of a score below
// the mean (the unstandardized test's are, before mirroring).
Interval Band_of(const analysis::Noncentrality_interval& limits, int n, double centre, double spread, bool below,
                 bool mirrored, const Axis& axis)
{
    // Lower and upper come out as standard scores; on_axis turns them into axis values.
    const double root_n = std::sqrt(static_cast<double>(n));
    // Sentinel for a limit off the axis: on_axis passes it unscaled, so the clamp pins it to the
    // axis end.
    const double beyond_axis = 1e300;
    // A finite limit becomes delta / sqrt(n). A non-finite limit becomes side × 1e300 at the
    // interval's outer end and side × 6.5 at its inner end. Below the mean the lower limit is the
    // outer one; above it, the upper.
    auto position = [&](long double delta, bool outer_end, double side) {
        if (std::isfinite(static_cast<double>(delta))) return static_cast<double>(delta) / root_n;
        return side * (outer_end ? beyond_axis : Settled_tail);
    };
    const double side = below ? -1 : 1;
    double lower = position(limits.lower, below, side), upper = position(limits.upper, !below, side);
    // Negating and swapping keeps lower ≤ upper: limits 1 and 3 become −3 and −1.
    if (mirrored) {
        std::swap(lower, upper);
        lower = -lower;
        upper = -upper;
    }
    // Example: centre 100, spread 15, z −2 gives 70. The result is then limited to the axis range.
    const auto on_axis = [&](double z) {
        return std::clamp(std::fabs(z) == beyond_axis ? z : centre + spread * z, axis.lowest, axis.highest);
    };
    return {on_axis(lower), on_axis(upper)};
}

QString Caption(const Run_record& run, int number)
{
    // Trimmed notes, empty ones dropped, joined by " / ": notes " a ", "" and "b" in report 3 give
    // "Bericht 3: a / b"; with no note left, "Bericht 3 (ohne Notizen)".
    QStringList notes;
    for (const auto& line : run.notes) {
        const QString text = QString::fromStdString(line).trimmed();
        if (!text.isEmpty()) notes << text;
    }
    const QString head = QStringLiteral("Bericht %1").arg(number);
    return notes.isEmpty() ? head + QStringLiteral(" (ohne Notizen)") : head + QStringLiteral(": ") + notes.join(QStringLiteral(" / "));
}

Panel Score_panel(const QString& test, double mean, double sd, double score, int n,
                  const analysis::Deficit_result& deficit, const QRectF& frame)
{
    Panel panel;
    panel.title = QStringLiteral("Test %1: Kontrollen und Patient").arg(test);
    panel.axis_label = QStringLiteral("Punktwert %1").arg(test);
    // The plot is inset by Plot_side at both sides, Panel_top above and Panel_bottom below.
    panel.plot = frame.adjusted(Plot_side, Panel_top, -Plot_side, -Panel_bottom);
    panel.centre = mean;
    panel.spread = sd;
    panel.patient = score;
    panel.axis = Axis_for(mean, sd, score, panel.plot);
    // A score equal to the mean is treated as above it.
    panel.band = Band_of(deficit.noncentrality, n, mean, sd, score < mean, false, panel.axis);
    panel.summary = QStringLiteral("Patient %1; Kontrollen darunter %2 (95 %: %3 bis %4)")
                        .arg(Number(score, 2), Percent(deficit.estimate), Percent(deficit.limits.lower),
                             Percent(deficit.limits.upper));
    return panel;
}

Panel Discrepancy_panel(const analysis::Analysis_result& result, const QRectF& frame)
{
    const auto& c = result.inputs.control;
    const auto& difference = result.difference;
    Panel panel;
    panel.plot = frame.adjusted(Plot_side, Panel_top, -Plot_side, -Panel_bottom);
    panel.centre = 0;
    QString interval;
    // Unstandardized test: the curve's spread is sqrt(V) and the patient sits at D. A band is
    // drawn only when noncentrality limits exist and the spread is positive.
    if (difference.kind == analysis::Difference_test::unstandardized) {
        panel.title = QStringLiteral("Diskrepanz X \u2212 Y (in Punkten)");
        panel.axis_label = QStringLiteral("Abweichung vom Mittelwert auf X minus auf Y");
        // V ≤ 0 leaves spread 0: Axis_for falls back to the patient's distance and Draw_panel
        // draws no curve.
        panel.spread = difference.V > 0 ? std::sqrt(difference.V) : 0;
        panel.patient = difference.D;
        panel.axis = Axis_for(0, panel.spread, panel.patient, panel.plot);
        if (difference.noncentrality && panel.spread > 0)
            panel.band =
                Band_of(*difference.noncentrality, c.n, 0, panel.spread, true, difference.D > 0, panel.axis);
        if (difference.limits)
            interval = QStringLiteral(" (95 %: %1 bis %2)")
                           .arg(Percent(difference.limits->lower), Percent(difference.limits->upper));
    } else {
        // Standardized test: the panel has no band, matching the legend's "keines".
        panel.title = QStringLiteral("Diskrepanz zX \u2212 zY (in Standardwerten)");
        panel.axis_label = QStringLiteral("z-Wert X minus z-Wert Y");
        // zX − zY has variance 1 + 1 − 2r, so r = 0.5 gives spread 1. r ≥ 1 gives spread 0 and no
        // curve.
        panel.spread = c.r < 1 ? std::sqrt(2 - 2 * c.r) : 0;
        panel.patient = result.zX - result.zY;
        panel.axis = Axis_for(0, panel.spread, panel.patient, panel.plot);
    }
    // The interval text stays empty when the difference has no limits.
    panel.summary = QStringLiteral("Patient %1; Kontrollen mit größerer Diskrepanz %2%3")
                        .arg(Number(panel.patient, 2), Percent(difference.estimate), interval);
    return panel;
}

void Draw_panel(QPainter& painter, const Panel& panel, const QFont& font)
{
    const QRectF& plot = panel.plot;
    const Axis& axis = panel.axis;
    // The axis line; curve heights are measured upward from it.
    const double base = plot.bottom();
    QFont title_font = font;
    title_font.setBold(true);
    painter.setFont(title_font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(plot.left() - Plot_side / 2, plot.top() - Panel_top, plot.width() + Plot_side, 18),
                     Qt::AlignLeft | Qt::AlignVCenter, panel.title);
    QFont small = font;
    small.setPixelSize(font.pixelSize() - 1);
    painter.setFont(small);
    // Up to two lines; the patient's line starts below them.
    painter.drawText(QRectF(plot.left() - Plot_side / 2, plot.top() - Panel_top + 18, plot.width() + Plot_side, 30),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, panel.summary);

    // Without a curve there is also no shaded area and no mean line, but the band's bar is still
    // drawn.
    const bool has_curve = panel.spread > 0 && std::isfinite(panel.spread);
    // The normal curve's shape, scaled so that its peak at the centre reaches Curve_peak of the
    // plot's height. One spread away it stands at exp(−0.5) ≈ 0.61 of that peak.
    auto height_at = [&](double value) {
        const double z = (value - panel.centre) / panel.spread;
        return Curve_peak * plot.height() * std::exp(-z * z / 2);
    };
    QPainterPath curve;
    if (has_curve) {
        // About one step per pixel of plot width, at least 2.
        const int steps = std::max(2, static_cast<int>(plot.width()));
        for (int i = 0; i <= steps; ++i) {
            const double x = plot.left() + plot.width() * i / steps;
            const double value = axis.lowest + (axis.highest - axis.lowest) * i / steps;
            const QPointF point(x, base - height_at(value));
            if (i == 0)
                curve.moveTo(point);
            else
                curve.lineTo(point);
        }
    }

    // The interval: a light area under the curve and a grey bar on the axis.
    if (panel.band) {
        // Pixel ends of the band. The area under the curve maps each x back to a value through the
        // same linear relation between the pixel range left..right and the value range
        // lowest..highest.
        const double from = axis.Position(panel.band->lower), to = axis.Position(panel.band->upper);
        if (has_curve) {
            QPainterPath area;
            area.moveTo(from, base);
            const int steps = std::max(1, static_cast<int>(to - from));
            for (int i = 0; i <= steps; ++i) {
                const double x = from + (to - from) * i / steps;
                const double value = axis.lowest + (x - axis.left) / (axis.right - axis.left) * (axis.highest - axis.lowest);
                area.lineTo(x, base - height_at(value));
            }
            area.lineTo(to, base);
            area.closeSubpath();
            painter.fillPath(area, Light_grey);
        }
        // At least one pixel wide, so an interval of zero width still shows.
        painter.fillRect(QRectF(from, base + 1, std::max(to - from, 1.0), Bar_height), Band_grey);
    }

    if (has_curve) {
        painter.setPen(QPen(Mean_grey, 1, Qt::DashLine));
        const double mean_x = axis.Position(panel.centre);
        painter.drawLine(QPointF(mean_x, base), QPointF(mean_x, base - Curve_peak * plot.height()));
        painter.setPen(QPen(Qt::black, 2));
        painter.drawPath(curve);
    }

    // The axis with its ticks and numbers.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(QPointF(plot.left(), base), QPointF(plot.right(), base));
    const double step = Tick_step(axis.highest - axis.lowest);
    // Decimals follow the step: 2 gives 0, 0.2 gives 1, 0.05 gives 2. The 1e-9 keeps a step such
    // as 0.1 from losing its decimal when its log10 rounds just below −1.
    const int decimals = std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)));
    // The first tick is the first multiple of step at or above lowest. The tolerance keeps a tick
    // that lands on highest despite rounding in the repeated additions.
    for (double tick = std::ceil(axis.lowest / step) * step; tick <= axis.highest + step * 1e-9; tick += step) {
        const double x = axis.Position(tick);
        // Below the interval's bar, which stays one grey.
        painter.drawLine(QPointF(x, base + Bar_height + 1), QPointF(x, base + Bar_height + 5));
        painter.drawText(QRectF(x - 40, base + Bar_height + 6, 80, 16), Qt::AlignHCenter | Qt::AlignTop,
                         Number(std::fabs(tick) < step * 1e-9 ? 0.0 : tick, decimals));
    }
    painter.drawText(QRectF(plot.left(), base + Bar_height + 22, plot.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
                     panel.axis_label);

    // The patient: a heavy line over the whole height, named beside its top.
    const double patient_x = axis.Position(panel.patient);
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(patient_x, base), QPointF(patient_x, plot.top()));
    painter.setFont(font);
    const double label_width = QFontMetricsF(font).horizontalAdvance(QStringLiteral("Patient")) + 4;
    // The label moves to the left of the line when it would overflow the plot's right edge.
    const bool label_left = patient_x + label_width + 4 > plot.right();
    painter.drawText(QRectF(label_left ? patient_x - label_width - 4 : patient_x + 4,
                            plot.top() + 0.12 * plot.height(), label_width, 16),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Patient"));
}

void Draw_legend(QPainter& painter, const QRectF& box, const QFont& font)
{
    painter.setFont(font);
    painter.setPen(Qt::black);
    // One text line plus 2 canvas units of spacing; the key boxes and the heading use this height.
    const double line = QFontMetricsF(font).lineSpacing() + 2;
    double y = box.top() + 4;
    // A key drawn by draw_sample, its text beside it, wrapped.
    const auto sample = [&](auto draw_sample, const QString& text) {
        const QRectF key(box.left() + 4, y, 34, line);
        draw_sample(key);
        painter.setPen(Qt::black);
        QRectF used;
        painter.drawText(QRectF(key.right() + 8, y, box.width() - 50, 3 * line),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text, &used);
        y += used.height() + 6;
    };
    QFont bold = font;
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRectF(box.left() + 4, y, box.width() - 8, line), Qt::AlignLeft, QStringLiteral("Legende"));
    painter.setFont(font);
    y += line + 4;
    sample([&](const QRectF& key) {
        painter.setPen(QPen(Qt::black, 2));
        painter.drawLine(QPointF(key.left(), key.center().y()), QPointF(key.right(), key.center().y()));
    }, QStringLiteral("Verteilung der Kontrollen (Normalverteilung mit Mittelwert und SD der Stichprobe)"));
    sample([&](const QRectF& key) {
        painter.setPen(QPen(Mean_grey, 1, Qt::DashLine));
        painter.drawLine(QPointF(key.left(), key.center().y()), QPointF(key.right(), key.center().y()));
    }, QStringLiteral("Mittelwert der Kontrollen"));
    sample([&](const QRectF& key) {
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(key.center().x(), key.top() + 1), QPointF(key.center().x(), key.bottom() - 1));
    }, QStringLiteral("Wert des Patienten"));
    sample([&](const QRectF& key) {
        painter.fillRect(QRectF(key.left(), key.center().y() - Bar_height / 2, key.width(), Bar_height), Band_grey);
    }, QStringLiteral("95-%-Konfidenzintervall des Anteils, als Werte auf der Achse (beim revidierten "
                      "standardisierten Differenztest keines)"));
}

} // namespace

Layout Lay_out(const Run_record& run, int number)
{
    const auto& result = run.result;
    const auto& c = result.inputs.control;
    Layout layout;
    layout.caption = Caption(run, number);
    const double top = Margin + Caption_height;
    // Two columns and two rows share the canvas below the caption: X top left, Y top right,
    // discrepancy bottom left, legend bottom right.
    const double width = (Canvas_width - 2 * Margin - Panel_gap) / 2;
    const double height = (Canvas_height - top - Margin - Panel_gap) / 2;
    const QRectF x_frame(Margin, top, width, height);
    const QRectF y_frame(Margin + width + Panel_gap, top, width, height);
    const QRectF difference_frame(Margin, top + height + Panel_gap, width, height);
    layout.legend = QRectF(Margin + width + Panel_gap, top + height + Panel_gap, width, height);
    layout.panels[0] = Score_panel(QStringLiteral("X"), c.mX, c.sX, result.inputs.patient.x, c.n, result.deficit_x, x_frame);
    layout.panels[1] = Score_panel(QStringLiteral("Y"), c.mY, c.sY, result.inputs.patient.y, c.n, result.deficit_y, y_frame);
    layout.panels[2] = Discrepancy_panel(result, difference_frame);
    return layout;
}

void Draw(QPainter& painter, const QRectF& area, const Run_record& run, int number)
{
    const Layout layout = Lay_out(run, number);
    // save and restore keep the transform, render hint, pen and font from leaking into the
    // caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(area.topLeft());
    // From here on all drawing is in canvas units. The scale differs between the axes when the
    // area's proportions differ from the canvas's.
    painter.scale(area.width() / Canvas_width, area.height() / Canvas_height);
    painter.fillRect(QRectF(0, 0, Canvas_width, Canvas_height), Qt::white);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(12);
    QFont caption_font = font;
    caption_font.setPixelSize(15);
    caption_font.setBold(true);
    painter.setFont(caption_font);
    painter.setPen(Qt::black);
    // The caption is one line, cut with an ellipsis when too long.
    painter.drawText(QRectF(Margin, Margin, Canvas_width - 2 * Margin, Caption_height - 6),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(caption_font).elidedText(layout.caption, Qt::ElideRight, Canvas_width - 2 * Margin));

    for (const Panel& panel : layout.panels) Draw_panel(painter, panel, font);
    Draw_legend(painter, layout.legend, font);
    painter.restore();
}

} // namespace picture

#pragma once
// The picture of one run (docs/picture.md describes what is drawn): for X
// and for Y the controls' distribution with the patient's score and the 95%
// interval of the percentage below it, and the patient's discrepancy against
// the controls' distribution of discrepancies. One drawing code serves the
// "Grafik" window, its PNG and SVG files and the PDF. It reads the figures
// of the run, never the report text.
//
// The picture is laid out on a canvas of Canvas_width x Canvas_height units
// and scaled to the area it is drawn into, so fonts and lines keep their
// proportions on the screen, in a file and on paper.

#include <array>
#include <optional>

#include <QRectF>
#include <QString>

#include "run_record.h"

class QPainter;

namespace picture {

inline constexpr double Canvas_width = 800;
inline constexpr double Canvas_height = 560;

// Values of one panel's horizontal axis in the tests' units, and their
// horizontal positions on the canvas.
struct Axis {
    double lowest = 0, highest = 1; // the values at the plot's left and right edges
    double left = 0, right = 1;     // the plot's edges on the canvas

    double Position(double value) const { return left + (value - lowest) / (highest - lowest) * (right - left); }
};

struct Interval {
    double lower = 0, upper = 0;
};

struct Panel {
    QString title;
    QString axis_label;
    QString summary; // the patient's value and the percentage with its interval
    QRectF plot;     // the curve's area; its bottom edge is the axis line
    Axis axis;
    double centre = 0; // the controls' mean (of the discrepancies: 0)
    double spread = 0; // their standard deviation; no curve unless above 0
    double patient = 0;
    // The 95% interval of the percentage, as values on the axis (clipped to
    // it); none for the revised standardized test, which has no limits.
    std::optional<Interval> band;
};

struct Layout {
    QString caption;
    std::array<Panel, 3> panels; // X, Y, the discrepancy
    QRectF legend;
};

// The layout of the picture of run, the number-th report of the viewer.
Layout Lay_out(const Run_record& run, int number);
// Draws that picture into area (any paint device: a widget, an image, an SVG
// or PDF file), black and greys on white.
void Draw(QPainter& painter, const QRectF& area, const Run_record& run, int number);

} // namespace picture

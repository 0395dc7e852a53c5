// The picture of a run, rendered as the user sees it: where the patient's
// line and the grey interval bar stand, in pixel columns, against positions
// computed here from z and from the percentage limits; and the caption.

#include <cmath>

#include <QImage>
#include <QPainter>
#include <QtTest>

#include <boost/math/distributions/normal.hpp>

#include "picture.h"
#include "recorder.h"
#include "single_case_tests.h"

namespace {

constexpr int Scale = 2; // rendered at twice the canvas's size

Run_record Run(double x, double y, analysis::Difference_test test, std::vector<std::string> notes = {})
{
    analysis::Inputs in;
    in.control = {100, 15, 100, 15, 0.5, 20, 20};
    in.patient = {x, y};
    return {analysis::Compute_results(in, test), std::move(notes)};
}

QImage Render(const Run_record& run)
{
    QImage image(static_cast<int>(picture::Canvas_width) * Scale, static_cast<int>(picture::Canvas_height) * Scale,
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    picture::Draw(painter, QRectF(image.rect()), run, 1);
    return image;
}

// The columns (in canvas units) of one row's pixels whose grey lies in
// [darkest, lightest], within the plot's width.
std::vector<double> Columns(const QImage& image, const picture::Panel& panel, double y, int darkest, int lightest)
{
    std::vector<double> columns;
    const int row = static_cast<int>(y * Scale);
    for (int px = static_cast<int>(panel.plot.left() * Scale); px <= static_cast<int>(panel.plot.right() * Scale); ++px) {
        const int grey = qGray(image.pixel(px, row));
        if (grey >= darkest && grey <= lightest) columns.push_back((px + 0.5) / Scale);
    }
    return columns;
}

double Expected_column(const picture::Panel& panel, double value)
{
    const auto& a = panel.axis;
    return a.left + (std::clamp(value, a.lowest, a.highest) - a.lowest) / (a.highest - a.lowest) * (a.right - a.left);
}

// A percentage of the controls as a score: the controls' normal quantile.
double Score_at_percent(double mean, double sd, double percent)
{
    return mean + sd * boost::math::quantile(boost::math::normal(), percent / 100);
}

} // namespace

class Picture_test : public QObject {
    Q_OBJECT

private slots:
    void marker_and_interval_stand_where_the_figures_say_data();
    void marker_and_interval_stand_where_the_figures_say();
    void caption_names_the_patient_from_the_notes();
    void the_revised_standardized_test_draws_no_interval();
};

void Picture_test::marker_and_interval_stand_where_the_figures_say_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("panel_index");
    // Both limits lie beyond 6.5 standard deviates, where the percentage is
    // taken at that cut-off (it prints as 0 or 100): the bar starts at or
    // beyond the cut-off and runs off the axis's end.
    QTest::addColumn<bool>("off_axis");
    QTest::newRow("worked example, X") << 60.0 << 100.0 << 0 << false;
    QTest::newRow("worked example, Y") << 60.0 << 100.0 << 1 << false;
    QTest::newRow("worked example, discrepancy") << 60.0 << 100.0 << 2 << false;
    QTest::newRow("above the mean, Y") << 60.0 << 131.0 << 1 << false;
    QTest::newRow("above on X: the discrepancy's interval mirrored") << 131.0 << 100.0 << 2 << false;
    QTest::newRow("far below, X") << -120.0 << 100.0 << 0 << true;
    QTest::newRow("far above, Y") << 100.0 << 280.0 << 1 << true;
}

void Picture_test::marker_and_interval_stand_where_the_figures_say()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(int, panel_index);
    QFETCH(bool, off_axis);
    platform::Recorder recorder(',');
    const Run_record run = Run(x, y, analysis::Difference_test::unstandardized);
    const auto& result = run.result;
    const picture::Panel panel = picture::Lay_out(run, 1).panels[static_cast<size_t>(panel_index)];
    const QImage image = Render(run);

    // The figures, independently of the picture's code.
    double patient = 0, lower = 0, upper = 0;
    if (panel_index < 2) {
        const double score = panel_index == 0 ? x : y;
        const auto& deficit = panel_index == 0 ? result.deficit_x : result.deficit_y;
        patient = score;
        lower = Score_at_percent(100, 15, deficit.limits.lower);
        upper = Score_at_percent(100, 15, deficit.limits.upper);
    } else {
        // Discrepancies among the controls: mean 0, SD sqrt(15^2 + 15^2 - 2 .5 15 15) = 15; the
        // percentage counts controls beyond the patient, on the patient's side.
        patient = (x - 100) - (y - 100);
        const double sign = patient < 0 ? 1 : -1;
        lower = sign * Score_at_percent(0, 15, result.difference.limits->lower);
        upper = sign * Score_at_percent(0, 15, result.difference.limits->upper);
        if (lower > upper) std::swap(lower, upper);
    }
    QVERIFY(patient > panel.axis.lowest && patient < panel.axis.highest);
    if (off_axis) {
        if (patient < 100) lower = -INFINITY;
        else upper = INFINITY;
    }

    // The patient's line is the one black thing above the curve's peak.
    const auto marker = Columns(image, panel, panel.plot.top() + 0.05 * panel.plot.height(), 0, 80);
    QVERIFY(!marker.empty());
    const double marker_centre = (marker.front() + marker.back()) / 2;
    QVERIFY2(std::fabs(marker_centre - Expected_column(panel, patient)) <= 1,
             qPrintable(QString("line at %1, expected %2").arg(marker_centre).arg(Expected_column(panel, patient))));
    QVERIFY(marker.back() - marker.front() <= 4);

    // The grey bar under the axis line spans the interval.
    const auto bar = Columns(image, panel, panel.plot.bottom() + 4, 120, 180);
    QVERIFY(!bar.empty());
    const double from = Expected_column(panel, lower), to = Expected_column(panel, upper);
    if (off_axis && patient < 100)
        QVERIFY2(bar.back() <= to + 1.5, qPrintable(QString("bar to %1, cut-off at %2").arg(bar.back()).arg(to)));
    else
        QVERIFY2(std::fabs(bar.back() - to) <= 1.5, qPrintable(QString("bar to %1, expected %2").arg(bar.back()).arg(to)));
    if (off_axis && patient > 100)
        QVERIFY2(bar.front() >= from - 1.5, qPrintable(QString("bar from %1, cut-off at %2").arg(bar.front()).arg(from)));
    else
        QVERIFY2(std::fabs(bar.front() - from) <= 1.5,
                 qPrintable(QString("bar from %1, expected %2").arg(bar.front()).arg(from)));
    // One piece, no gaps.
    QVERIFY(bar.back() - bar.front() <= (bar.size() + 1.0) / Scale);
}

void Picture_test::caption_names_the_patient_from_the_notes()
{
    platform::Recorder recorder(',');
    const auto with_notes = picture::Lay_out(Run(60, 100, analysis::Difference_test::unstandardized,
                                                 {"Patient K. M., 54 J.", "", "Nachuntersuchung"}),
                                             3);
    QCOMPARE(with_notes.caption, QString("Bericht 3: Patient K. M., 54 J. / Nachuntersuchung"));
    const auto without = picture::Lay_out(Run(60, 100, analysis::Difference_test::unstandardized), 1);
    QCOMPARE(without.caption, QString("Bericht 1 (ohne Notizen)"));
    // The numbers follow the decimal separator of the reports.
    QVERIFY2(with_notes.panels[0].summary.contains("60,00"), qPrintable(with_notes.panels[0].summary));

    // The caption is drawn: dark pixels in the band above the panels.
    const QImage image = Render(Run(60, 100, analysis::Difference_test::unstandardized, {"Patient K. M."}));
    int dark = 0;
    for (int px = 0; px < image.width(); ++px)
        for (int row = 12 * Scale; row < 40 * Scale; ++row) dark += qGray(image.pixel(px, row)) < 100;
    QVERIFY(dark > 100);
}

void Picture_test::the_revised_standardized_test_draws_no_interval()
{
    platform::Recorder recorder('.');
    const Run_record run = Run(60, 100, analysis::Difference_test::revised_standardized);
    const picture::Panel panel = picture::Lay_out(run, 1).panels[2];
    QVERIFY(!panel.band);
    QVERIFY(panel.title.contains("zX"));
    QCOMPARE(panel.patient, run.result.zX - run.result.zY);
    QVERIFY(Columns(Render(run), panel, panel.plot.bottom() + 4, 120, 180).empty());
}

QTEST_MAIN(Picture_test)
#include "picture_test.moc"

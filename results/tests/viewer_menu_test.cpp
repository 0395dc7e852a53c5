// The viewer's "Extras" menu beyond the report options, and its keys: the
// PDF of the reports with their pictures, the "Grafik" window and its files,
// "Über Talvern", Ctrl+S, and Tab in the report area. The recorder stands in
// for the dialogs; poppler's pdftotext and pdftoppm read the PDF back.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "TemplateResults.h"
#include "file_size_limit.h"
#include "picture_window.h"
#include "recorder.h"
#include "report_text.h"
#include "single_case_tests.h"

namespace fs = std::filesystem;
using Kind = platform::Recorded_event::Kind;
using Lines = std::vector<std::string>;

namespace {

// Reads in binary mode, so the CRLF endings of saved text reach the byte-for-byte comparisons
// exactly as they were written.
std::string Read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a poppler tool; its standard output, or a failed comparison.
QString Run_tool(const QString& program, const QStringList& arguments)
{
    QProcess tool;
    tool.start(program, arguments);
    // Waits up to 60 seconds. A crash, timeout or non-zero exit returns a bracketed note with the
    // tool's error output instead of its output, so the searches that follow fail and show that
    // note.
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0)
        return QStringLiteral("(%1 failed: %2)").arg(program, QString::fromLocal8Bit(tool.readAllStandardError()));
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// One report as the viewer receives it: the run record its picture is drawn from, and the lines
// expected, in order, in the PDF.
struct Report {
    Run_record run;
    Lines lines;
};

// A run as the worksheet makes it, with the real report lines.
Report Make_report(double x, double y, analysis::Difference_test test, Lines notes, bool results_hold_text)
{
    analysis::Inputs in;
    in.control = {100, 15, 100, 15, 0.5, 20, 20};
    in.patient = {x, y};
    analysis::Report_context context;
    // These pair position by position with the label captions below, and they repeat the figures
    // given to in.control, so the report text and the computed result describe the same run.
    context.field_texts = {"100", "15", "100", "15", "0.5", "20", QString::number(x).toStdString(),
                           QString::number(y).toStdString()};
    context.label_captions = {"Mittelwert X:", "SD X:", "Mittelwert Y:", "SD Y:", "r:", "N:", "Patient X:",
                              "Patient Y:"};
    context.comments_caption = "Benutzer Notizen:";
    // The notes go both into the report's comment lines and into the run record, from which the
    // picture's caption is built, such as "Bericht 1: Patient K. M. / Sitzung 1".
    context.comment_lines = notes;
    context.results_hold_text = results_hold_text;
    Run_record run{analysis::Compute_results(in, test), notes};
    return {run, analysis::Report_lines(run.result, context)};
}

} // namespace

// Every test function, and every data row, gets a fresh recorder and results form from init. It
// writes into a folder of its own inside one temporary directory that outlives all the tests.
class Viewer_menu_test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menu_items_and_their_keys();
    void pdf_holds_every_report_line_each_followed_by_its_picture();
    void pdf_of_an_empty_viewer_is_one_page();
    void failed_pdf_write_leaves_the_older_file_byte_for_byte();
    void picture_window_shows_the_latest_run_and_saves_it_data();
    void picture_window_shows_the_latest_run_and_saves_it();
    void clearing_forgets_the_runs();
    void about_names_version_literature_and_licence();
    void ctrl_s_saves_like_the_button();
    void tab_in_the_report_moves_on_and_leaves_the_text_alone();

private:
    void Append_two_runs();
    fs::path Save_pdf(const std::string& name);

    // Made before the form in init and released after it in cleanup, so the form's dialogs are
    // recorded for the form's whole life.
    std::unique_ptr<platform::Recorder> recorder;
    std::unique_ptr<TfrmTemplateResults> form;
    std::vector<Report> reports;
    fs::path folder;
    QTemporaryDir temporary;
};

void Viewer_menu_test::initTestCase()
{
    QVERIFY(temporary.isValid());
    // Points user-scope settings at the temporary directory for the whole run, so whatever the
    // form stores stays out of the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temporary.path());
}

void Viewer_menu_test::init()
{
    recorder = std::make_unique<platform::Recorder>(',');
    form = std::make_unique<TfrmTemplateResults>();
    // Named after the test function; removing it first clears what an earlier data row of the same
    // function, or an earlier run, left behind.
    folder = fs::path(temporary.path().toStdString()) / QTest::currentTestFunction();
    fs::remove_all(folder);
    fs::create_directories(folder);
    reports.clear();
}

void Viewer_menu_test::cleanup()
{
    // The form goes first, then the recorder it reports to, then the files it wrote.
    form.reset();
    recorder.reset();
    fs::remove_all(folder);
}

void Viewer_menu_test::Append_two_runs()
{
    // Two runs that differ in test, notes and results_hold_text. They are kept in reports so tests
    // can check the PDF against their lines or append the first one again.
    reports.push_back(Make_report(60, 100, analysis::Difference_test::unstandardized, {"Patient K. M.", "Sitzung 1"},
                                  false));
    reports.push_back(Make_report(95, 70, analysis::Difference_test::revised_standardized, {"Patient R. T."}, true));
    for (const auto& report : reports) form->Append_run(report.run, report.lines);
}

fs::path Viewer_menu_test::Save_pdf(const std::string& name)
{
    const fs::path path = folder / name;
    // The recorder answers the next save dialog with this path, so the answer must be queued
    // before the menu item fires. The path is returned whether or not the save succeeded.
    recorder->save_answers.push_back(path.string());
    form->mnuSavePdf->trigger();
    return path;
}

void Viewer_menu_test::menu_items_and_their_keys()
{
    QStringList items;
    // Separators are skipped, so only the item texts and their order are compared.
    for (const QAction* action : form->Extras1->actions())
        if (!action->isSeparator()) items << action->text();
    QCOMPARE(items, (QStringList{"Effektstärken und Bayes-Verfahren anhängen", "Grafik...", "Als PDF speichern...",
                                 "Über Talvern..."}));
    QCOMPARE(form->mnuSavePdf->shortcut(), QKeySequence("Ctrl+Shift+S"));
    QCOMPARE(form->actSave->shortcut(), QKeySequence("Ctrl+S"));
    QCOMPARE(form->actPrint->shortcut(), QKeySequence("Ctrl+P"));
    // Both actions are added to the form as well, so their shortcuts work from the window without
    // the menu being open.
    QVERIFY(form->actions().contains(form->actSave) && form->actions().contains(form->actPrint));
}

void Viewer_menu_test::pdf_holds_every_report_line_each_followed_by_its_picture()
{
    Append_two_runs();
    // Text typed after the last report must also reach the PDF, after the last picture, as checked
    // below.
    form->memoResults->moveCursor(QTextCursor::End);
    form->memoResults->insertPlainText("Nachtrag der Untersucherin");
    const fs::path pdf = Save_pdf("bericht.pdf");
    // The dialog proposes results.pdf whatever path the recorder answers with.
    QCOMPARE(recorder->Texts(Kind::Save_dialog), Lines{"results.pdf"});
    QCOMPARE(recorder->Count(Kind::Error_box), 0);
    QVERIFY(Read_bytes(pdf).starts_with("%PDF-"));

    const QString text = Run_tool("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
    // simplified() turns every run of whitespace, including the layout's spacing and line breaks,
    // into one space; each wanted line is simplified the same way so the two can match.
    const QString flat = text.simplified();
    // Every line of both reports, in order, and each report's picture (its
    // caption names the patient) before the next report begins.
    qsizetype at = 0;
    // at only moves forward past each match, so lines and captions must appear in this order. An
    // empty line is skipped because an empty search would match anywhere.
    for (size_t r = 0; r < reports.size(); ++r) {
        for (const auto& line : reports[r].lines) {
            const QString wanted = QString::fromStdString(line).simplified();
            if (wanted.isEmpty()) continue;
            const qsizetype found = flat.indexOf(wanted, at);
            QVERIFY2(found >= 0, qPrintable("not in the PDF after its predecessor: " + wanted));
            at = found + wanted.size();
        }
        // The caption puts the report number first, then the notes joined by " / "; report 2 has a
        // single note.
        const QString caption = r == 0 ? "Bericht 1: Patient K. M. / Sitzung 1" : "Bericht 2: Patient R. T.";
        const qsizetype found = flat.indexOf(caption, at);
        QVERIFY2(found >= 0, qPrintable("picture missing after report " + QString::number(r + 1)));
        at = found + caption.size();
    }
    QVERIFY(flat.indexOf("Nachtrag der Untersucherin", at) >= 0);
    QVERIFY(flat.contains(QDate::currentDate().toString("dd.MM.yyyy")));

    // Numbered pages, all of which render.
    const QString info = Run_tool("pdfinfo", {QString::fromStdString(pdf.string())});
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    const int count = pages.captured(1).toInt();
    QVERIFY(count >= 2);
    QVERIFY(info.contains("A4"));
    // The last page's footer carries the count twice, for example "Seite 3 von 3" on a three-page
    // document.
    QVERIFY(flat.contains(QString("Seite %1 von %1").arg(count)));
    const QString prefix = QString::fromStdString((folder / "page").string());
    // Renders each page at 30 dpi into PNG files beside the PDF. The tool's own result goes
    // unchecked here; the number of readable files it leaves is checked instead.
    Run_tool("pdftoppm", {"-r", "30", "-png", QString::fromStdString(pdf.string()), prefix});
    int rendered = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // The folder also holds the PDF itself, so only PNG files are counted.
        if (entry.path().extension() != ".png") continue;
        const QImage page(QString::fromStdString(entry.path().string()));
        QVERIFY(!page.isNull());
        ++rendered;
    }
    QCOMPARE(rendered, count);
}

void Viewer_menu_test::pdf_of_an_empty_viewer_is_one_page()
{
    const fs::path pdf = Save_pdf("leer.pdf");
    const QString info = Run_tool("pdfinfo", {QString::fromStdString(pdf.string())});
    // The newline after 1 keeps a count such as 12 from matching.
    QVERIFY2(QRegularExpression("Pages:\\s+1\\n").match(info).hasMatch(), qPrintable(info));
}

void Viewer_menu_test::failed_pdf_write_leaves_the_older_file_byte_for_byte()
{
    Append_two_runs();
    const fs::path pdf = Save_pdf("bericht.pdf");
    const std::string older = Read_bytes(pdf);
    QVERIFY(older.size() > 1000);

    // A third run makes the new document longer than the one already on disk.
    form->Append_run(reports[0].run, reports[0].lines);
    {
        // Too small a disk for the longer document.
        test_support::File_size_limit small_disk(older.size() / 2);
        Save_pdf("bericht.pdf");
    }
    QCOMPARE(recorder->Texts(Kind::Error_box), Lines{"Disk full."});
    // The failed write must leave the earlier PDF as it was, neither truncated nor partly
    // replaced.
    QVERIFY(Read_bytes(pdf) == older);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++files;
    QCOMPARE(files, 1); // no temporary file left behind
}

void Viewer_menu_test::picture_window_shows_the_latest_run_and_saves_it_data()
{
    QTest::addColumn<bool>("svg");
    QTest::newRow("PNG") << false;
    QTest::newRow("SVG") << true;
}

void Viewer_menu_test::picture_window_shows_the_latest_run_and_saves_it()
{
    QFETCH(bool, svg);
    Append_two_runs();
    form->mnuPicture->trigger();
    TfrmPicture* window = form->frmPicture;
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QString("Grafik"));
    QCOMPARE(window->cboReport->count(), 2);
    QCOMPARE(window->Shown_number(), 2);
    // Choosing the first entry makes report 1 the one saved, hence the proposed name grafik_1 and
    // report 1's caption inside the SVG.
    window->cboReport->setCurrentIndex(0);

    const fs::path file = folder / (svg ? "grafik.svg" : "grafik.png");
    recorder->save_answers.push_back(file.string());
    QTest::mouseClick(svg ? window->cmdSaveSvg : window->cmdSavePng, Qt::LeftButton);
    QCOMPARE(recorder->Texts(Kind::Save_dialog), Lines{svg ? "grafik_1.svg" : "grafik_1.png"});
    QCOMPARE(recorder->Count(Kind::Error_box), 0);
    const std::string bytes = Read_bytes(file);
    if (svg) {
        QVERIFY(bytes.find("<svg") != std::string::npos);
        QVERIFY(bytes.find("Bericht 1: Patient K. M. / Sitzung 1") != std::string::npos);
    } else {
        const QImage image = QImage::fromData(QByteArray::fromStdString(bytes), "PNG");
        QCOMPARE(image.size(), QSize(1600, 1120));
    }

    // A later run is offered at once.
    form->Append_run(reports[1].run, reports[1].lines);
    QCOMPARE(window->cboReport->count(), 3);
    QCOMPARE(window->Shown_number(), 3);
}

void Viewer_menu_test::clearing_forgets_the_runs()
{
    Append_two_runs();
    QCOMPARE(form->Runs().size(), size_t(2));
    QTest::mouseClick(form->cmdClearResults, Qt::LeftButton);
    QVERIFY(form->Runs().empty());
    // After clearing, the picture window shows number 0 and offers no saving.
    form->mnuPicture->trigger();
    QCOMPARE(form->frmPicture->Shown_number(), 0);
    QVERIFY(!form->frmPicture->cmdSavePng->isEnabled());
}

void Viewer_menu_test::about_names_version_literature_and_licence()
{
    form->mnuAbout->trigger();
    // The about text reaches the recorder as exactly one information message.
    const Lines shown = recorder->Texts(Kind::Information);
    QCOMPARE(shown.size(), size_t(1));
    const QString text = QString::fromStdString(shown[0]);
    // The title is joined to the body by "\n", while each body line checked here ends in "\r".
    QVERIFY(text.startsWith("Über Talvern\nTalvern 1.0\r"));
    QVERIFY(text.contains("Ambrell, J. R., & Tusketh, P. M. (2005). Testing for dissociations in the single case:\r"));
    QVERIFY(text.contains("Case Methodology, 12, 117-139.\r"));
    QVERIFY(text.contains("Lizenz: All rights reserved."));
}

void Viewer_menu_test::ctrl_s_saves_like_the_button()
{
    // The form is shown and made active so the key presses below pass through the window's
    // shortcut handling.
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    form->Append_lines({"Bericht"});
    const fs::path file = folder / "results.txt";
    recorder->save_answers.push_back(file.string());
    QTest::keyClick(form->memoResults, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(recorder->Texts(Kind::Save_dialog), Lines{"results.txt"});
    // One saved line with a CRLF ending, read back in binary so the ending is seen as written.
    QCOMPARE(Read_bytes(file), std::string("Bericht\r\n"));
}

void Viewer_menu_test::tab_in_the_report_moves_on_and_leaves_the_text_alone()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The report is saved once before any key is pressed, as the reference the second save must
    // match.
    Append_two_runs();
    const fs::path before = folder / "vorher.txt", after = folder / "nachher.txt";
    recorder->save_answers.push_back(before.string());
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);

    form->memoResults->setFocus();
    form->memoResults->moveCursor(QTextCursor::Start);
    // Tab, and Shift+Tab below, must move focus out of the report area instead of inserting a
    // character.
    QTest::keyClick(form->memoResults, Qt::Key_Tab);
    QVERIFY(!form->memoResults->hasFocus());
    form->memoResults->setFocus();
    QTest::keyClick(form->memoResults, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!form->memoResults->hasFocus());

    recorder->save_answers.push_back(after.string());
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    QCOMPARE(recorder->Count(Kind::Error_box), 0);
    QVERIFY(Read_bytes(before).size() > 100);
    // Identical files show that neither key changed the report text.
    QVERIFY(Read_bytes(after) == Read_bytes(before));
}

// QTEST_MAIN supplies main, and the moc include builds the meta-object code for the Q_OBJECT class
// defined in this .cpp.
QTEST_MAIN(Viewer_menu_test)
#include "viewer_menu_test.moc"

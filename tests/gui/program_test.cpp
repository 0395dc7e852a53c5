// The program from start-up to the report: the worksheet and the results
// viewer created as at start-up on a folder of the test's own, "Berechnen"
// running the real analysis, the return to the worksheet, the next start
// reading what the last run stored, and the two ways of ending.

#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <memory>

#include "TemplateResults.h"
#include "form_parts.h"
#include "quentar_Form.h"
#include "recorder.h"
#include "worksheet_probe.h"
#include "settings.h"
#include "startup.h"

using Kind = platform::Recorded_event::Kind;
using worksheet_probe::Field;
using worksheet_probe::Field_texts;

namespace {

// The worked example: a patient far below the controls' mean on X only.
const QStringList Worked_example = {"100", "15", "100", "15", "0.5", "20", "60", "100"};
const QString Separator = QString(63, '-');
const QString Classical = " Das Verhaltensmuster des Patienten erfüllt die Kriterien für eine KLASSISCHE Dissoziation";

} // namespace

class Program_test : public QObject {
    Q_OBJECT

    std::unique_ptr<worksheet_probe::Test_place> place;
    QTemporaryDir settings_folder;

    QString File_path() const { return place->File_path(); }
    QByteArray File_content() const
    {
        QFile file(File_path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(no file)");
    }
    // Start-up as the program does it, with the worksheet shown.
    void Start(const std::optional<std::string>& data_folder = std::nullopt)
    {
        Create_windows(data_folder ? data_folder : place->Folder());
        frmTemplate->show();
        QVERIFY(QTest::qWaitForWindowActive(frmTemplate));
    }
    void Restart()
    {
        Destroy_windows();
        Start();
    }
    void Fill(const QStringList& texts)
    {
        for (int k = 1; k <= 8; ++k) Field(k)->setText(texts[k - 1]);
    }
    QStringList Report_lines() const { return frmTemplateResults->memoResults->toPlainText().split('\n'); }
    void Compute() { QTest::mouseClick(frmTemplate->cmdCompute, Qt::LeftButton); }
    void Return_to_worksheet()
    {
        QTest::mouseClick(frmTemplateResults->cmdReturn, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(frmTemplate));
    }

private slots:
    void initTestCase()
    {
        // The viewer's remembered choices go to a folder of the test's own.
        QVERIFY(settings_folder.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
    }

    void init()
    {
        place = std::make_unique<worksheet_probe::Test_place>();
        QVERIFY(place->folder.isValid());
    }

    void cleanup()
    {
        Destroy_windows();
        place.reset();
    }

    void startsWithTheWorksheetAloneAndTheViewerHidden()
    {
        Start();
        QVERIFY(frmTemplate->isVisible());
        QVERIFY(!frmTemplateResults->isVisible());
        QCOMPARE(frmTemplate->windowTitle(), QString("TALVERN_Deutsche.EXE: Auf Dissoziationen in Einzelfallstudien testen"));
        QCOMPARE(Field_texts(), QStringList(8, QString()));
        QCOMPARE(frmTemplate->focusWidget(), Field(1));
        QVERIFY(place->recorder.events.empty());
    }

    void aRunShowsTheReportInTheViewerAndHidesTheWorksheet_data()
    {
        QTest::addColumn<bool>("unstandardized");
        QTest::addColumn<QString>("test_line");
        QTest::addColumn<bool>("limits_on_difference");
        QTest::newRow("revised standardized test")
            << false << " Ergebnis des Überarbeiteten Standardized Difference Test (Ambrell & Tusketh, 2005). Die" << false;
        QTest::newRow("unstandardized test")
            << true << " Ergebnis des unstandardized difference test ((Ambrell & Tusketh, 2005). Die" << true;
    }

    void aRunShowsTheReportInTheViewerAndHidesTheWorksheet()
    {
        QFETCH(bool, unstandardized);
        QFETCH(QString, test_line);
        QFETCH(bool, limits_on_difference);
        Start();
        Fill(Worked_example);
        if (unstandardized) frmTemplate->RadioButton2->setChecked(true);
        Compute();

        QVERIFY(place->recorder.events.empty());
        QVERIFY(frmTemplateResults->isVisible());
        QVERIFY(!frmTemplate->isVisible());
        QCOMPARE(frmTemplateResults->windowTitle(),
                 QString("Results viewer: TALVERN_Deutsche.EXE: Auf Dissoziationen in Einzelfallstudien testen"));
        const QStringList lines = Report_lines();
        QCOMPARE(lines.value(0), QString());
        QCOMPARE(lines.value(1), QString::fromStdString(Application_title));
        QVERIFY(lines.contains(test_line));
        QVERIFY(lines.contains(" Testergebnis der Person im Test X= 60"));
        const int difference = lines.indexOf(test_line);
        QCOMPARE(lines.value(difference + 5).contains("95% CI"), limits_on_difference);
        QVERIFY(lines.contains(Classical));
        QCOMPARE(File_content(), QByteArray("100 15 100 15 0.5 20 60 100 "));
        QCOMPARE(Test_choice, unstandardized ? 1 : 2);
        // The worksheet waits in field 1 while it is hidden.
        QCOMPARE(frmTemplate->focusWidget(), Field(1));
    }

    void theExtrasItemAddsItsBlockToTheNextReportAndOnlyThen()
    {
        Start();
        Fill(Worked_example);
        Compute();
        const QStringList plain = Report_lines();
        Return_to_worksheet();
        frmTemplateResults->mnuAppendExtras->trigger();
        Restart();
        QVERIFY(frmTemplateResults->mnuAppendExtras->isChecked());
        Fill(Worked_example);
        Compute();
        QStringList expected;
        QFile golden(GOLDEN_DIR "/worked_example_y100_revised_point_extras.txt");
        QVERIFY(golden.open(QIODevice::ReadOnly | QIODevice::Text));
        while (!golden.atEnd()) expected << QString::fromUtf8(golden.readLine()).chopped(1);
        expected << QString(); // the viewer's text ends with a line break
        QCOMPARE(Report_lines(), expected);
        QCOMPARE(expected.mid(0, plain.size() - 1), plain.mid(0, plain.size() - 1));
        frmTemplateResults->mnuAppendExtras->trigger();
        QVERIFY(place->recorder.events.empty());
    }

    // Control figures typed in with the extras on start their draws as the
    // user moves on; the run that follows at once gives the same report.
    void controlFiguresTypedWithTheExtrasOnGiveTheSameReport()
    {
        Start();
        frmTemplateResults->mnuAppendExtras->trigger();
        QVERIFY(frmTemplateResults->mnuAppendExtras->isChecked());
        for (int k = 1; k <= 8; ++k) {
            Field(k)->setFocus();
            QTest::keyClicks(Field(k), Worked_example[k - 1]);
            if (k < 8) Field(k + 1)->setFocus(); // leaving the field ends its editing
        }
        Compute();
        QStringList expected;
        QFile golden(GOLDEN_DIR "/worked_example_y100_revised_point_extras.txt");
        QVERIFY(golden.open(QIODevice::ReadOnly | QIODevice::Text));
        while (!golden.atEnd()) expected << QString::fromUtf8(golden.readLine()).chopped(1);
        expected << QString();
        QCOMPARE(Report_lines(), expected);
        frmTemplateResults->mnuAppendExtras->trigger();
        QVERIFY(place->recorder.events.empty());
    }

    void notesAreCopiedIntoTheReport()
    {
        Start();
        Fill(Worked_example);
        frmTemplate->memoComments->setPlainText("erste Zeile\nzweite Zeile\n");
        Compute();
        const QStringList lines = Report_lines();
        const int first = lines.indexOf(" Benutzer Notizen: erste Zeile");
        QVERIFY(first > 0);
        QCOMPARE(lines.value(first + 1), QString(15, ' ') + "zweite Zeile");
        QCOMPARE(lines.value(first + 2), QString(" "));
        QCOMPARE(lines.value(first + 3), QString());
        QCOMPARE(lines.value(first + 4), QString(" EINGABEN:"));
    }

    void returningPutsTheCursorInField7AndASecondRunAddsASeparatedReport()
    {
        Start();
        Fill(Worked_example);
        Compute();
        const QStringList first_report = Report_lines();
        Return_to_worksheet();
        QVERIFY(!frmTemplateResults->isVisible());
        QCOMPARE(frmTemplate->focusWidget(), Field(7));
        QCOMPARE(Field_texts(), Worked_example);

        // The last patient's score is selected: typing replaces it.
        QTest::keyClicks(Field(7), "95");
        QCOMPARE(Field(7)->text(), QString("95"));
        Compute();
        QVERIFY(frmTemplateResults->isVisible());
        const QStringList lines = Report_lines();
        // The first report stays; the second starts with the separator
        // right after the first one's last line.
        const int separator = lines.indexOf(Separator);
        QCOMPARE(lines.mid(0, separator), first_report.mid(0, first_report.size() - 1));
        QCOMPARE(lines.value(separator - 1), Classical);
        QCOMPARE(lines.value(separator + 1), QString());
        QCOMPARE(lines.value(separator + 2), QString::fromStdString(Application_title));
        QCOMPARE(lines.count(Separator), 1);
        QCOMPARE(File_content(), QByteArray("100 15 100 15 0.5 20 95 100 "));
    }

    // Clicks and keys that the desktop queued while a long analysis ran
    // arrive after it, addressed to the worksheet that is hidden by then:
    // they must not run the analysis again, clear the data or type into it.
    void inputQueuedForTheHiddenWorksheetIsDropped()
    {
        Start();
        Fill(Worked_example);
        Compute();
        QVERIFY(!frmTemplate->isVisible());
        const QStringList report = Report_lines();

        QTest::mouseClick(frmTemplate->cmdCompute, Qt::LeftButton);
        QTest::mouseClick(frmTemplate->btnclearData, Qt::LeftButton);
        QTest::mouseClick(frmTemplate->RadioButton2, Qt::LeftButton);
        QTest::keyClicks(Field(1), "9");
        QTest::keyClick(frmTemplate->cmdCompute, Qt::Key_Space);

        QCOMPARE(Report_lines(), report);
        QCOMPARE(Field_texts(), Worked_example);
        QVERIFY(frmTemplate->RadioButton1->isChecked());
        QVERIFY(QFile::exists(File_path()));
        QVERIFY(place->recorder.events.empty());
    }

    // The viewer opens where the worksheet was: the second click of a
    // double-click on "Berechnen" lands on "Ergebnis speichern", and must
    // not open the save dialog. A later click there does.
    void aDoubleClickOnComputeDoesNotReachTheViewer()
    {
        Start();
        Fill(Worked_example);
        const QPoint at = frmTemplate->cmdCompute->rect().center();
        const QPoint global = frmTemplate->cmdCompute->mapToGlobal(at);
        QTest::mouseClick(frmTemplate->cmdCompute, Qt::LeftButton, {}, at);
        QVERIFY(frmTemplateResults->isVisible());
        QPushButton* save = frmTemplateResults->cmdSaveOutput;
        frmTemplateResults->move(frmTemplateResults->pos() + global - save->mapToGlobal(save->rect().center()));
        QTRY_COMPARE(save->mapToGlobal(save->rect().center()), global);

        // The second press arrives as a double-click, then its release.
        QTest::mouseDClick(save, Qt::LeftButton);
        QTest::mouseRelease(save, Qt::LeftButton);
        QVERIFY(place->recorder.events.empty());
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(place->recorder.events.size(), size_t(1));
        QCOMPARE(place->recorder.events[0].kind, Kind::Save_dialog);
    }

    void theNextStartShowsTheStoredControlFigures()
    {
        Start();
        Fill({"100", "15", "50", "10", ".6", "20", "70", "45"});
        Compute();
        QCOMPARE(File_content().size(), 25);
        Restart();
        QCOMPARE(Field_texts(), (QStringList{"100", "15", "50", "10", "0.6", "20", "", ""}));
        QCOMPARE(frmTemplate->focusWidget(), Field(7));
        QVERIFY(place->recorder.events.empty());
    }

    void aLoneMinusIsStoredAsItStandsAndStopsTheNextStart()
    {
        Start();
        Fill({"-", "15", "50", "10", ".6", "20", "70", "45"});
        Compute();
        QVERIFY(frmTemplateResults->isVisible());
        QCOMPARE(File_content(), QByteArray("- 15 50 10 .6 20 70 45 "));
        Restart();
        QCOMPARE(place->recorder.Texts(Kind::Error_box), std::vector<std::string>{"Invalid numeric input."});
        QCOMPARE(Field_texts(), QStringList(8, QString()));
        QCOMPARE(frmTemplate->focusWidget(), Field(1));
        // The next accepted run replaces the faulty file.
        Fill(Worked_example);
        Compute();
        QCOMPARE(File_content(), QByteArray("100 15 100 15 0.5 20 60 100 "));
    }

    void aFailedCheckLeavesTheStoredFileAsItWas()
    {
        std::ofstream(File_path().toStdString()) << "1 2 3 4 0.5 9 ";
        Start();
        Fill(Worked_example);
        Field(6)->setText("2");
        Compute();
        QCOMPARE(place->recorder.Count(Kind::Warning), 1);
        QCOMPARE(File_content(), QByteArray("1 2 3 4 0.5 9 "));
        QVERIFY(!frmTemplateResults->isVisible());
    }

    void aFileThatCannotBeWrittenStopsTheRunWithTheErrorBox()
    {
        // A folder that does not exist: no one, root included, can create a
        // file in it.
        Start(place->folder.filePath("missing").toStdString());
        Fill(Worked_example);
        Compute();
        QCOMPARE(place->recorder.Texts(Kind::Error_box), std::vector<std::string>{"I/O error 2."});
        QVERIFY(frmTemplate->isVisible());
        QVERIFY(!frmTemplateResults->isVisible());
        QCOMPARE(frmTemplateResults->memoResults->toPlainText(), QString());
        QCOMPARE(Field_texts(), Worked_example);
        // The worksheet stays usable.
        QTest::mouseClick(frmTemplate->btnclearData, Qt::LeftButton);
        QCOMPARE(Field_texts(), QStringList(8, QString()));
    }

    void clearingDataLeavesTheViewersReports()
    {
        Start();
        Fill(Worked_example);
        Compute();
        Return_to_worksheet();
        QTest::mouseClick(frmTemplate->btnclearData, Qt::LeftButton);
        QVERIFY(!QFile::exists(File_path()));
        QVERIFY(Report_lines().contains(Classical));
    }

    // Ending runs the real event loop; a watchdog turns a loop that does not
    // end into a failure instead of a hang.
    void endingTheProgram_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("Ende answered Yes") << "exit button" << QStringList{"Programm beenden?"};
        QTest::newRow("close box asks nothing") << "close box" << QStringList{};
    }

    void endingTheProgram()
    {
        QFETCH(QString, how);
        QFETCH(QStringList, asked);
        Start();
        place->recorder.confirm_answers = {true};
        QTimer::singleShot(0, frmTemplate, [how] {
            if (how == "exit button")
                frmTemplate->ExitBtn->click();
            else
                frmTemplate->close();
        });
        bool timed_out = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        connect(&watchdog, &QTimer::timeout, [&] {
            timed_out = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(10000);
        QCoreApplication::exec();
        QVERIFY(!timed_out);
        QStringList seen;
        for (const auto& text : place->recorder.Texts(Kind::Confirm)) seen << QString::fromStdString(text);
        QCOMPARE(seen, asked);
    }

    void bothWindowsStayInsideTheScreensFreeArea_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<bool>("centred");
        // 1024 x 600 with a 40-pixel panel: both windows are taller than the
        // room left, so their tops (the title bars) go to the area's top.
        QTest::newRow("1024x600, panel below") << QRect(0, 0, 1024, 560) << false;
        QTest::newRow("1024x600, panel above") << QRect(0, 40, 1024, 560) << false;
        QTest::newRow("1024x600, panel at the left") << QRect(40, 0, 984, 600) << true;
        QTest::newRow("second screen to the right") << QRect(1920, 0, 1024, 560) << false;
        QTest::newRow("roomy screen") << QRect(0, 0, 1920, 1040) << true;
    }

    void bothWindowsStayInsideTheScreensFreeArea()
    {
        QFETCH(QRect, area);
        QFETCH(bool, centred);
        platform_qt::Simulate_available_area(area);
        struct Restore {
            ~Restore() { platform_qt::Simulate_available_area(std::nullopt); }
        } restore;
        Start();
        Fill(Worked_example);
        Compute();
        QTRY_VERIFY(frmTemplateResults->isVisible());

        for (QWidget* window : {static_cast<QWidget*>(frmTemplate), static_cast<QWidget*>(frmTemplateResults)}) {
            const QRect frame = window->frameGeometry();
            const QString name = window->objectName();
            QVERIFY2(frame.top() >= area.top() && frame.left() >= area.left() && frame.right() <= area.right(),
                     qPrintable(name));
            if (centred) {
                QVERIFY2(frame.bottom() <= area.bottom(), qPrintable(name));
                // Within the few pixels of a frame not known before the first showing.
                QVERIFY2((frame.center() - area.center()).manhattanLength() <= 4, qPrintable(name));
            } else {
                QCOMPARE(frame.top(), area.top());
            }
        }
        // The fixed client sizes stay; the viewer's menu can be reached.
        QCOMPARE(frmTemplate->size(), QSize(792, 573));
        QCOMPARE(frmTemplateResults->centralWidget()->size(), QSize(792, 554));
        const QWidget* menu = frmTemplateResults->menuBar();
        const QRect menu_on_screen(menu->mapToGlobal(QPoint(0, 0)), menu->size());
        QVERIFY(area.contains(menu_on_screen));
    }
};

QTEST_MAIN(Program_test)
#include "program_test.moc"

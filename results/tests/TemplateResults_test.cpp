// The results viewer driven as the user drives it, with the recorder standing
// in for the dialogs and the printer.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

#include "TemplateResults.h"
#include "desktop_close.h"
#include "private_devices.h"
#include "recorder.h"

namespace fs = std::filesystem;
using Kind = platform::Recorded_event::Kind;
using Lines = std::vector<std::string>;

namespace {

// The file of the two reports that Append_two_reports adds: CR LF line ends,
// one byte for each of ö and ß.
const std::string Two_reports_file = "Bericht 1\r\nGr\xF6\xDF" "e: 1,50\r\n--------\r\nBericht 2\r\n";

// Reads in binary mode, so CR LF pairs and single-byte characters are compared exactly as written;
// a file that cannot be opened yields an empty string.
std::string Read_bytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A function-local static, so the devices are set up on the first call, which main makes before
// QApplication exists; every later call returns the same object.
const test_support::Private_devices& Devices()
{
    static const test_support::Private_devices devices;
    return devices;
}

} // namespace

// init gives each test a fresh recorder, viewer and temporary folder, and cleanup removes them;
// each _data slot supplies the rows for the test of the same name.
class TemplateResults_test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void extras_item_is_off_by_default_and_survives_a_restart();

    void window_and_controls_data();
    void window_and_controls();
    void caption_is_output_until_the_analysis_sets_it();
    void return_button_has_the_focus_when_first_shown();
    void appended_lines_end_with_line_breaks_data();
    void appended_lines_end_with_line_breaks();
    void save_writes_every_report_with_cr_lf();
    void save_proposes_the_file_chosen_last();
    void saving_an_empty_area_creates_an_empty_file();
    void cancelled_save_writes_and_changes_nothing();
    void unwritable_target_shows_the_error_and_keeps_the_text_data();
    void unwritable_target_shows_the_error_and_keeps_the_text();
    void typed_text_is_saved_and_printed();
    void clear_empties_the_area_without_asking();
    void return_hides_the_viewer_and_shows_the_worksheet();
    void exit_answered_no_changes_nothing();
    void exit_answered_yes_ends_the_event_loop();
    void the_desktop_cannot_close_the_viewer();
    void print_all_prints_the_whole_text_and_one_line_end();
    void print_selection_prints_exactly_the_selected_characters();
    void print_selection_without_selection_only_warns();
    void selection_stays_printable_after_focus_moves();
    void printer_failure_shows_the_message_and_keeps_the_text();

private:
    // Adds two batches of lines whose text equals Two_reports_file once each line end becomes CR
    // LF.
    void Append_two_reports();
    QString Area() const { return form->memoResults->toPlainText(); }

    // The recorder is created before the viewer and destroyed after it, so the viewer never runs
    // without it.
    std::unique_ptr<platform::Recorder> recorder;
    std::unique_ptr<TfrmTemplateResults> form;
    // A folder per process under the system temp directory, emptied before each test and removed
    // after it.
    fs::path folder;
    QTemporaryDir settings_folder;
};

void TemplateResults_test::initTestCase()
{
    // The viewer's remembered choices go to a folder of the test's own, never
    // to the user's settings.
    QVERIFY(settings_folder.isValid());
    // The remembered menu choice is written under the temporary folder for the whole run, so a
    // restart within the test reads back what an earlier viewer stored.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
}

void TemplateResults_test::extras_item_is_off_by_default_and_survives_a_restart()
{
    QMenu* extras = form->findChild<QMenu*>("Extras1");
    QVERIFY(extras);
    QCOMPARE(extras->title(), QString("Extras"));
    const QList<QAction*> menus = form->MainMenu1->actions();
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus[0]->text(), QString("Druckeroptionen..."));
    QCOMPARE(menus[1], extras->menuAction());
    QAction* item = form->findChild<QAction*>("mnuAppendExtras");
    QVERIFY(item && item->isCheckable());
    QCOMPARE(item->text(), QString("Effektstärken und Bayes-Verfahren anhängen"));
    QVERIFY(!item->isChecked());
    QVERIFY(!form->Extras_wanted());

    // Triggering a checkable action toggles it, so this turns the item on.
    item->trigger();
    QVERIFY(form->Extras_wanted());
    // Assigning a new viewer destroys the old one, as on a restart, and the new one must read the
    // stored choice back.
    form = std::make_unique<TfrmTemplateResults>();
    QVERIFY(form->Extras_wanted());
    // The second trigger turns the item off again, and the next viewer must read that back too.
    form->mnuAppendExtras->trigger();
    form = std::make_unique<TfrmTemplateResults>();
    QVERIFY(!form->Extras_wanted());
    // Toggling the item must not produce any dialog, warning or print.
    QVERIFY(recorder->events.empty());
}

void TemplateResults_test::init()
{
    // The recorder exists before the viewer is built, so every dialog and print goes to it.
    recorder = std::make_unique<platform::Recorder>(',');
    form = std::make_unique<TfrmTemplateResults>();
    // The process id keeps the folders of test processes that run at the same time apart.
    folder = fs::temp_directory_path() / ("results_test_" + std::to_string(::getpid()));
    // Anything left over from an earlier run is removed, so each test starts with an empty folder;
    // cancelled_save_writes_and_changes_nothing relies on that.
    fs::remove_all(folder);
    fs::create_directories(folder);
}

void TemplateResults_test::cleanup()
{
    // The viewer is destroyed before the recorder, the reverse of the order of creation.
    form.reset();
    recorder.reset();
    fs::remove_all(folder);
}

void TemplateResults_test::Append_two_reports()
{
    // "Größe" holds ö and ß, which the saved file must hold as one byte each.
    form->Append_lines({"Bericht 1", "Größe: 1,50"});
    form->Append_lines({"--------", "Bericht 2"});
}

void TemplateResults_test::window_and_controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");

    // Geometries are exact pixel rectangles relative to the named parent; "client" is the window's
    // central widget.
    QTest::newRow("Panel1") << "Panel1" << "client" << QRect(12, 2, 765, 468) << "";
    QTest::newRow("memoResults") << "memoResults" << "Panel1" << QRect(8, 8, 749, 452) << "";
    QTest::newRow("Panel2") << "Panel2" << "client" << QRect(12, 482, 765, 49) << "";
    QTest::newRow("cmdSaveOutput") << "cmdSaveOutput" << "client" << QRect(28, 488, 161, 37) << "Ergebnis speichern";
    QTest::newRow("cmdClearResults") << "cmdClearResults" << "client" << QRect(220, 488, 161, 37)
                                     << "Ergebnis löschen";
    QTest::newRow("cmdReturn") << "cmdReturn" << "client" << QRect(403, 488, 174, 37) << "Zurück zum Arbeitsblatt";
    QTest::newRow("cmdExit") << "cmdExit" << "client" << QRect(603, 488, 161, 37) << "Ende";
}

void TemplateResults_test::window_and_controls()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);

    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), geometry);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        QCOMPARE(button->text(), text);
        QVERIFY(button->font().bold());
        // Every button must be bold at 13 pixels and must have no keyboard shortcut.
        QCOMPARE(button->font().pixelSize(), 13);
        // The caption fits, with room for the button's edges.
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(), qPrintable(text));
        QVERIFY(button->shortcut().isEmpty());
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        QCOMPARE(memo->font().family(), QString("Courier New"));
        QCOMPARE(memo->font().pixelSize(), 12);
        QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QVERIFY(!memo->isReadOnly());
    }
    // Only the Panel2 row is cast to a frame, because that row is known to be one.
    if (name == "Panel2") QCOMPARE(qobject_cast<QFrame*>(control)->frameShadow(), QFrame::Sunken);

    // The window around them.
    form->show();
    QCOMPARE(form->centralWidget()->size(), QSize(792, 554));
    // A minimum size equal to the maximum size means the window cannot be resized.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    // None of the title-bar buttons is set, so only the viewer's own buttons can leave it.
    for (auto button : {Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                        Qt::WindowSystemMenuHint})
        QVERIFY(!flags.testFlag(button));
    QCOMPARE(form->menuBar()->objectName(), QString("MainMenu1"));
    auto* menu = form->findChild<QMenu*>("File1");
    QVERIFY(menu);
    QCOMPARE(menu->title(), QString("Druckeroptionen..."));
    QCOMPARE(menu->actions().size(), 2);
    QCOMPARE(menu->actions().at(0)->objectName(), QString("mnuPrint"));
    QCOMPARE(menu->actions().at(0)->text(), QString("Alles drucken"));
    QCOMPARE(menu->actions().at(1)->objectName(), QString("mnuPrintSelection"));
    QCOMPARE(menu->actions().at(1)->text(), QString("Auswahl drucken"));
    // The print items, too, must have no keyboard shortcut.
    for (auto* action : menu->actions()) QVERIFY(action->shortcut().isEmpty());
}

void TemplateResults_test::caption_is_output_until_the_analysis_sets_it()
{
    // A viewer fresh from init must have the title "Output", an empty area and not be visible.
    QCOMPARE(form->windowTitle(), QString("Output"));
    QVERIFY(form->memoResults->toPlainText().isEmpty());
    QVERIFY(!form->isVisible()); // created hidden
}

void TemplateResults_test::return_button_has_the_focus_when_first_shown()
{
    form->show();
    QCOMPARE(form->focusWidget(), form->cmdReturn);
}

void TemplateResults_test::appended_lines_end_with_line_breaks_data()
{
    QTest::addColumn<QString>("typed_first");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("holds_text_before");

    // A line end is put before the new lines only when the text does not end in one. For example,
    // "Notiz" becomes "Notiz\n" and then "a\nb\n" follows. A lone line end already counts as held
    // text.
    QTest::newRow("empty area") << "" << "a\nb\n" << false;
    QTest::newRow("typed text without line end gets one first") << "Notiz" << "Notiz\na\nb\n" << true;
    QTest::newRow("typed text ending in a line end") << "Notiz\n" << "Notiz\na\nb\n" << true;
    QTest::newRow("a single typed line end already holds a line") << "\n" << "\na\nb\n" << true;
}

void TemplateResults_test::appended_lines_end_with_line_breaks()
{
    QFETCH(QString, typed_first);
    form->memoResults->setPlainText(typed_first);
    // QTEST compares Holds_text() with the row's holds_text_before column.
    QTEST(form->Holds_text(), "holds_text_before");
    form->Append_lines({"a", "b"});
    QTEST(Area(), "expected");
    QVERIFY(form->Holds_text());
}

void TemplateResults_test::save_writes_every_report_with_cr_lf()
{
    Append_two_reports();
    const fs::path path = folder / "bericht.txt";
    // save_answers lists, in order, what each save dialog returns.
    recorder->save_answers.push_back(path.string());
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);

    // The first dialog proposes results.txt.
    QCOMPARE(recorder->Texts(Kind::Save_dialog), Lines{"results.txt"});
    // The file has CR LF line ends and single bytes for ö and ß, while the area keeps LF and
    // Unicode.
    QCOMPARE(Read_bytes(path), Two_reports_file);
    QCOMPARE(recorder->Count(Kind::Error_box), 0);
    QCOMPARE(Area(), QString("Bericht 1\nGröße: 1,50\n--------\nBericht 2\n")); // saving keeps the text
}

void TemplateResults_test::save_proposes_the_file_chosen_last()
{
    const std::string first = (folder / "erster.txt").string();
    recorder->save_answers.push_back(first);
    // std::nullopt makes the second dialog cancel; what matters is that it proposed the path
    // chosen the first time.
    recorder->save_answers.push_back(std::nullopt);
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    QCOMPARE(recorder->Texts(Kind::Save_dialog), (Lines{"results.txt", first}));
}

void TemplateResults_test::saving_an_empty_area_creates_an_empty_file()
{
    const fs::path path = folder / "leer.txt";
    recorder->save_answers.push_back(path.string());
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    QVERIFY(fs::exists(path));
    // An empty area still creates the file, with a size of 0.
    QCOMPARE(fs::file_size(path), std::uintmax_t(0));
}

void TemplateResults_test::cancelled_save_writes_and_changes_nothing()
{
    Append_two_reports();
    const QString before = Area();
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton); // empty script: Cancel
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    // Each cancelled dialog proposes results.txt again, since no file was ever chosen.
    QCOMPARE(recorder->Texts(Kind::Save_dialog), (Lines{"results.txt", "results.txt"}));
    QCOMPARE(Area(), before);
    // The folder must stay empty: a cancelled dialog writes nothing.
    QVERIFY(fs::is_empty(folder));
    QCOMPARE(recorder->Count(Kind::Error_box), 0);
}

void TemplateResults_test::unwritable_target_shows_the_error_and_keeps_the_text_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Failures that hold for root as well.
    if (fs::is_directory("/sys")) QTest::newRow("folder that takes no files") << "/sys/results.txt" << "File access denied.";
    // The always-full disk is a /dev of the test's own, entered before Qt
    // starts a thread; without one the row is left out.
    if (Devices().Unavailable().empty()) QTest::newRow("full disk") << "/dev/full" << "Disk full.";
    // "FOLDER" is a marker that the test replaces with the test's own folder, a directory that
    // cannot be opened as a file.
    QTest::newRow("folder chosen as file") << "FOLDER" << "I/O error 21.";
}

void TemplateResults_test::unwritable_target_shows_the_error_and_keeps_the_text()
{
    QFETCH(QString, target);
    QFETCH(QString, message);
    if (target == "FOLDER") target = QString::fromStdString(folder.string());
    Append_two_reports();
    const QString before = Area();
    const fs::path good = folder / "danach.txt";
    // The first answer is the failing target and the second is a writable file, used for the save
    // that follows.
    recorder->save_answers.push_back(target.toStdString());
    recorder->save_answers.push_back(good.string());

    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    // Exactly one error box must appear, holding the row's message.
    QCOMPARE(recorder->Texts(Kind::Error_box), Lines{message.toStdString()});
    QCOMPARE(Area(), before);

    // The failed file was closed again: the next save works.
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    // The second save must add no error box and must write the same bytes as a normal save.
    QCOMPARE(recorder->Count(Kind::Error_box), 1);
    QCOMPARE(Read_bytes(good), Two_reports_file);
}

void TemplateResults_test::typed_text_is_saved_and_printed()
{
    form->show();
    form->Append_lines({"Bericht"});
    form->memoResults->setFocus();
    form->memoResults->moveCursor(QTextCursor::End);
    QTest::keyClicks(form->memoResults, "Notiz: ok");
    QTest::keyClick(form->memoResults, Qt::Key_Return);
    QTest::keyClicks(form->memoResults, "zweite");
    form->Append_lines({"neu\u00A0fest"}); // a no-break space stays one

    const fs::path path = folder / "notiz.txt";
    recorder->save_answers.push_back(path.string());
    QTest::mouseClick(form->cmdSaveOutput, Qt::LeftButton);
    form->mnuPrint->trigger();

    // The file ends each line with CR LF and holds the no-break space as the single byte A0.
    QCOMPARE(Read_bytes(path), std::string("Bericht\r\nNotiz: ok\r\nzweite\r\nneu\xA0" "fest\r\n"));
    // The printed text keeps LF and gets one extra line end after the last line.
    QCOMPARE(recorder->Texts(Kind::Print), Lines{"Bericht\nNotiz: ok\nzweite\nneu\u00A0fest\n\n"});
}

void TemplateResults_test::clear_empties_the_area_without_asking()
{
    Append_two_reports();
    // Clearing shows no confirmation: the recorder records no event.
    QTest::mouseClick(form->cmdClearResults, Qt::LeftButton);
    QVERIFY(Area().isEmpty());
    QVERIFY(!form->Holds_text());
    QVERIFY(recorder->events.empty());
    form->Append_lines({"neu"});
    // After clearing, nothing precedes the appended line, because the area holds no text.
    QCOMPARE(Area(), QString("neu\n")); // starts at the top again

    // Enter on the focused button clicks it too.
    form->show();
    form->cmdClearResults->setFocus();
    // Return on a focused push button clicks it, which clears the area again.
    QTest::keyClick(form->cmdClearResults, Qt::Key_Return);
    QVERIFY(Area().isEmpty());
}

void TemplateResults_test::return_hides_the_viewer_and_shows_the_worksheet()
{
    QWidget worksheet;
    // The viewer is given the worksheet it shows again when the user returns.
    form->Set_worksheet(&worksheet);
    Append_two_reports();
    const QString before = Area();
    form->show();
    QTest::mouseClick(form->cmdReturn, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // Returning shows the worksheet and keeps the viewer's text for the next run.
    QVERIFY(worksheet.isVisible());
    QCOMPARE(Area(), before);
    QVERIFY(recorder->events.empty());

    // The next run shows the viewer again with the earlier reports above.
    form->show();
    form->Append_lines({"Bericht 3"});
    // The earlier reports stay at the top, and the new one follows them.
    QVERIFY(Area().startsWith(before));
    QVERIFY(Area().endsWith("Bericht 3\n"));
}

void TemplateResults_test::exit_answered_no_changes_nothing()
{
    Append_two_reports();
    const QString before = Area();
    form->show();
    bool quit = false;
    // The connection ends with this test: a later test's quit must not
    // reach the flag, which is gone by then.
    QObject listener;
    connect(qApp, &QCoreApplication::aboutToQuit, &listener, [&] { quit = true; });
    // The confirmation is answered no, so the program must keep running.
    recorder->confirm_answers.push_back(false);
    QTest::mouseClick(form->cmdExit, Qt::LeftButton);
    // processEvents lets a pending quit be delivered, so the flag would be set if the viewer had
    // asked to quit.
    QCoreApplication::processEvents();
    QCOMPARE(recorder->Texts(Kind::Confirm), Lines{"Programm beenden?"});
    QVERIFY(form->isVisible());
    QCOMPARE(Area(), before);
    QVERIFY(!quit);
}

void TemplateResults_test::exit_answered_yes_ends_the_event_loop()
{
    form->show();
    recorder->confirm_answers.push_back(true);
    // A zero timer queues the click so it runs inside exec; answering yes must end exec with code
    // 0.
    QTimer::singleShot(0, form.get(), [this] { QTest::mouseClick(form->cmdExit, Qt::LeftButton); });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // After ten seconds the watchdog ends the loop with 1, so a missing quit fails the comparison
    // instead of hanging.
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    QCOMPARE(recorder->Texts(Kind::Confirm), Lines{"Programm beenden?"});
}

void TemplateResults_test::the_desktop_cannot_close_the_viewer()
{
    // The worksheet is hidden while the viewer shows: closing the viewer
    // would leave the program without a window, its reports unsaved.
    QWidget worksheet;
    form->Set_worksheet(&worksheet);
    Append_two_reports();
    const QString before = Area();
    form->show();
    // The test waits until the window is exposed, so the close request reaches a window that is
    // really shown.
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The close request from the desktop must be refused, with no dialog and with the text
    // unchanged.
    QVERIFY(!desktop_close::Request_close(form.get()));
    QVERIFY(form->isVisible());
    QCOMPARE(Area(), before);
    QVERIFY(recorder->events.empty());

    // Its own buttons still leave it.
    QTest::mouseClick(form->cmdReturn, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(worksheet.isVisible());
}

void TemplateResults_test::print_all_prints_the_whole_text_and_one_line_end()
{
    Append_two_reports();
    form->mnuPrint->trigger();
    // Printing everything sends the whole text plus one more line end after the last one.
    QCOMPARE(recorder->Texts(Kind::Print), Lines{"Bericht 1\nGröße: 1,50\n--------\nBericht 2\n\n"});
}

void TemplateResults_test::print_selection_prints_exactly_the_selected_characters()
{
    form->Append_lines({"Zeile eins", "Zeile zwei"});
    QTextCursor cursor = form->memoResults->textCursor();
    cursor.setPosition(6);                           // "eins" ...
    cursor.setPosition(16, QTextCursor::KeepAnchor); // ... across the line end to "Zeile"
    form->memoResults->setTextCursor(cursor);
    form->mnuPrintSelection->trigger();
    // Position 6 follows "Zeile ". The line end is at 10 and the second "Zeile" fills 11 to 15. So
    // the selection up to 16 is "eins", the line end and "Zeile", and printing adds one line end.
    QCOMPARE(recorder->Texts(Kind::Print), Lines{"eins\nZeile\n"});
    QCOMPARE(recorder->Count(Kind::Warning), 0);
}

void TemplateResults_test::print_selection_without_selection_only_warns()
{
    Append_two_reports();
    form->mnuPrintSelection->trigger();
    // Only a warning appears, and nothing is sent to the printer.
    QCOMPARE(recorder->Texts(Kind::Warning), Lines{"You have not selected any text."});
    QCOMPARE(recorder->Count(Kind::Print), 0);
}

void TemplateResults_test::selection_stays_printable_after_focus_moves()
{
    form->show();
    form->Append_lines({"Größe 12"});
    form->memoResults->setFocus();
    QTextCursor cursor = form->memoResults->textCursor();
    cursor.setPosition(0);
    cursor.setPosition(5, QTextCursor::KeepAnchor);
    form->memoResults->setTextCursor(cursor);
    form->cmdReturn->setFocus(); // the focus leaves the area, as when the menu opens

    const QPalette palette = form->memoResults->palette();
    // The inactive highlight colour equals the active one, so the selection stays visible while
    // the focus is elsewhere.
    QCOMPARE(palette.color(QPalette::Inactive, QPalette::Highlight), palette.color(QPalette::Active, QPalette::Highlight));
    form->mnuPrintSelection->trigger();
    // Positions 0 to 5 cover "Größe": five characters, even though ö and ß are two bytes each in
    // UTF-8.
    QCOMPARE(recorder->Texts(Kind::Print), Lines{"Größe\n"});
}

void TemplateResults_test::printer_failure_shows_the_message_and_keeps_the_text()
{
    Append_two_reports();
    const QString before = Area();
    // The recorded failure has no final period; the error box must show it with one.
    recorder->printer_failure = "There is no default printer currently selected";
    form->mnuPrint->trigger();
    QCOMPARE(recorder->Texts(Kind::Error_box), Lines{"There is no default printer currently selected."});
    QCOMPARE(Area(), before);
}

int main(int argc, char** argv)
{
    // The devices are set up before QApplication is created, so this happens before Qt starts any
    // thread.
    Devices();
    QApplication application(argc, argv);
    TemplateResults_test test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "TemplateResults_test.moc"

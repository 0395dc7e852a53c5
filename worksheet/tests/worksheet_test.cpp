// The worksheet window on its own: what it shows at creation, how its fields
// and notes react to the keyboard, and its buttons other than "Berechnen".
// Every message goes to a Recorder, which also answers the questions.

#include <QClipboard>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <memory>

#include <sys/stat.h>

#include "quentar_Form.h"
#include "recorder.h"
#include "worksheet_probe.h"
#include "settings.h"

using Kind = platform::Recorded_event::Kind;
using worksheet_probe::Field;
using worksheet_probe::Field_texts;

namespace {

const char* const Typing_error = "EINGABE FEHLER\r\rBitte geben Sie nur numerische Daten ein.";
const char* const Length_error = "Maximum length of input is 6 characters.";

// The kind's value indexes the names, so their order has to follow the order of
// Recorded_event::Kind. Any text is appended after ": ", giving entries such as "Warning: ...".
QString Event_text(const platform::Recorded_event& event)
{
    static const char* const kinds[] = {"Beep", "Warning", "Confirm", "Error_box", "Save_dialog", "Print"};
    QString text = kinds[static_cast<int>(event.kind)];
    if (!event.text.empty()) text += ": " + QString::fromStdString(event.text);
    return text;
}

} // namespace

// Each slot creates the global frmTemplate anew and cleanup deletes it, so no test sees another's
// window, fields or recorder.
class Worksheet_test : public QObject {
    Q_OBJECT

    std::unique_ptr<worksheet_probe::Test_place> place;
    // One settings folder lasts for the whole run and keeps the worksheet away from the user's
    // real settings.
    QTemporaryDir settings_folder;

    QString File_path() const { return place->File_path(); }
    void Write_file(const std::string& content)
    {
        // Binary mode writes the bytes unchanged, including any line breaks a case contains.
        std::ofstream(File_path().toStdString(), std::ios::binary) << content;
    }
    // Creates the worksheet as the program does, on the test's own folder.
    void Create()
    {
        // The worksheet loads the control-data file inside its constructor. That is why messages
        // about the file are already recorded before show.
        frmTemplate = new TfrmTemplate(place->Folder());
    }
    void Create_and_show()
    {
        Create();
        frmTemplate->show();
        // Waiting until the window is active makes the focus and key tests that follow reliable.
        QVERIFY(QTest::qWaitForWindowActive(frmTemplate));
    }
    QWidget* Focused() const { return frmTemplate->focusWidget(); }
    QStringList Seen() const
    {
        QStringList seen;
        for (const auto& event : place->recorder.events) seen << Event_text(event);
        return seen;
    }
    // Focuses the widget, then sends one key click per character. Characters above 127 go as a key
    // event carrying the character's text, with Qt::Key_unknown as the key.
    void Type(QWidget* widget, const QString& keys)
    {
        widget->setFocus();
        for (QChar c : keys) {
            if (c.unicode() < 128)
                QTest::keyClick(widget, c.toLatin1());
            else // beyond the ASCII keys QTest knows by name
                QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }

private slots:
    void initTestCase()
    {
        // The worksheet reads the viewer's remembered extras choice at start:
        // from a folder of the test's own, never the user's settings.
        QVERIFY(settings_folder.isValid());
        // Redirects native user-scope settings to the test's folder before any worksheet is
        // created.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_folder.path());
    }

    void init()
    {
        // Each test gets a fresh folder and recorder; the Test_place constructor also sets the
        // application texts.
        place = std::make_unique<worksheet_probe::Test_place>();
        QVERIFY(place->folder.isValid());
    }

    void cleanup()
    {
        // The window is deleted before the place, so the recorder and folder outlive anything the
        // window does while it is destroyed. Resetting the pointer leaves cleanup harmless after a
        // test that made no window.
        delete frmTemplate;
        frmTemplate = nullptr;
        place.reset();
    }

    void firstStartShowsEmptyFieldsWithTheCursorInField1()
    {
        Create_and_show();
        QCOMPARE(Field_texts(), QStringList(8, QString()));
        QVERIFY(frmTemplate->RadioButton1->isChecked());
        QVERIFY(!frmTemplate->RadioButton2->isChecked());
        QCOMPARE(Focused(), Field(1));
        QCOMPARE(frmTemplate->windowTitle(), QString::fromStdString(Application_title));
        // Eight fields are input, but only the first six are stored in the file.
        QCOMPARE(Input_count, 8);
        QCOMPARE(Stored_input_count, 6);
        QVERIFY(place->recorder.events.empty());
        QVERIFY(!QFile::exists(File_path()));
    }

    void theControlDataFileLiesBesideTheExecutable()
    {
        // Built with the default folder; it is never shown, and cleanup deletes it like any other.
        frmTemplate = new TfrmTemplate();
        QCOMPARE(QString::fromStdString(frmTemplate->Data_file_path()),
                 QCoreApplication::applicationDirPath() + "/talvern.txt");
    }

    void controlsStandWhereTheyBelong()
    {
        Create_and_show();
        struct Place {
            const char* name;
            QRect geometry;
            const char* text;
        };
        // Each geometry is relative to the widget's parent: GroupBox1's (8, 16), for example, lies
        // inside Panel1.
        const Place places[] = {
            {"DescripFld", {12, 7, 768, 94}, nullptr},
            {"Panel3", {12, 106, 768, 33}, nullptr},
            {"memoComments", {144, 110, 634, 25}, nullptr},
            {"Panel1", {12, 143, 768, 346}, nullptr},
            {"GroupBox1", {8, 16, 745, 57}, "Benutzen Sie den..."},
            {"RadioButton1", {40, 16, 353, 33}, "überarbeiteten STANDARDIZED difference test"},
            {"RadioButton2", {408, 16, 321, 33}, "UNSTANDARDIZED difference test"},
            {"Label1", {192, 92, 441, 16}, "Durchschnitt der normativen Gruppe im Test X:"},
            {"Label2", {192, 124, 441, 16}, "Standardabweichung der normativen Gruppe im Test X:"},
            {"Label3", {192, 156, 441, 16}, "Durchschnitt der normativen Gruppe im Test Y:"},
            {"Label4", {192, 188, 441, 16}, "Standardabweichung der normativen Gruppe im Test Y:"},
            {"Label5", {192, 220, 441, 16}, "Korrelation zwischen Test X und Y der normativen Gruppe:"},
            {"Label6", {192, 252, 441, 16}, "Stichprobenumfang der normativen Gruppe:"},
            {"Label7", {192, 284, 441, 16}, "Testergebnis der Person im Test X:"},
            {"Label8", {192, 316, 441, 16}, "Testergebnis der Person im Test Y:"},
            {"txtInput1", {640, 88, 56, 24}, nullptr},
            {"txtInput7", {640, 280, 56, 24}, nullptr},
            {"txtinput8", {640, 312, 56, 24}, nullptr},
            {"pan1", {12, 500, 768, 49}, nullptr},
            {"cmdCompute", {28, 506, 165, 37}, "Berechnen"},
            {"btnclearData", {220, 506, 161, 37}, "Daten löschen"},
            {"ExitBtn", {603, 506, 161, 37}, "Ende"},
        };
        for (const Place& place : places) {
            auto* widget = frmTemplate->findChild<QWidget*>(place.name);
            QVERIFY2(widget, place.name);
            QCOMPARE(widget->geometry(), place.geometry);
            QVERIFY2(widget->isVisible(), place.name);
            if (!place.text) continue;
            // Buttons, labels and radio buttons have a "text" property, while a group box has only
            // "title".
            QString text = widget->property("text").isValid() ? widget->property("text").toString()
                                                               : widget->property("title").toString();
            QCOMPARE(text, QString::fromUtf8(place.text));
            // Nothing of the caption is clipped (a group's title is checked
            // against its width alone).
            const int needed = qobject_cast<QPushButton*>(widget)
                                   ? widget->fontMetrics().horizontalAdvance(text) + 8
                                   : widget->minimumSizeHint().width();
            QVERIFY2(needed <= widget->width(), place.name);
            if (qobject_cast<QLabel*>(widget) || qobject_cast<QRadioButton*>(widget))
                QVERIFY2(widget->sizeHint().height() <= widget->height(), place.name);
        }
        auto* comments = frmTemplate->findChild<QLabel*>("lblComments");
        QCOMPARE(comments->text(), QString("Benutzer Notizen:"));
        QCOMPARE(comments->parentWidget(), frmTemplate->Panel3);
        QCOMPARE(comments->pos(), QPoint(6, 8));
        QVERIFY(comments->font().bold());
        QVERIFY(frmTemplate->txtinput8->font().bold() && frmTemplate->ExitBtn->font().bold());
        QCOMPARE(frmTemplate->memoComments->font().pixelSize(), 12);
        QCOMPARE(frmTemplate->font().pixelSize(), 13);
    }

    void windowHasAFixedSizeAndNoMaximiseBox()
    {
        Create_and_show();
        QCOMPARE(frmTemplate->size(), QSize(792, 573));
        // Equal minimum and maximum sizes make 792 by 573 the only size the window can take.
        QCOMPARE(frmTemplate->minimumSize(), frmTemplate->maximumSize());
        const auto flags = frmTemplate->windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        // Within the few pixels of a frame the desktop adds.
        const QPoint offset =
            frmTemplate->frameGeometry().center() - frmTemplate->screen()->availableGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 4, "the window is centred on the screen");
    }

    void notesLieAboveTheTestChoiceSoThatGrowingCoversIt()
    {
        Create_and_show();
        const auto children = frmTemplate->children();
        // Later siblings are drawn above earlier ones, so the notes must come after both panels
        // among the children to cover the group box when they grow.
        QVERIFY(children.indexOf(frmTemplate->memoComments) > children.indexOf(frmTemplate->Panel1));
        QVERIFY(children.indexOf(frmTemplate->memoComments) > children.indexOf(frmTemplate->Panel3));
        const QPoint inside_group = frmTemplate->GroupBox1->mapTo(frmTemplate, QPoint(200, 5));
        frmTemplate->memoComments->resize(634, 70);
        // After the notes grow to 70 pixels, a point 5 pixels into the group box hits the notes'
        // viewport and not the group box.
        QCOMPARE(frmTemplate->childAt(inside_group)->objectName(), QString("qt_scrollarea_viewport"));
        QCOMPARE(frmTemplate->childAt(inside_group)->parentWidget(), frmTemplate->memoComments);
    }

    void descriptionIsOneLongParagraphWithAScrollBar()
    {
        Create_and_show();
        const QString text = frmTemplate->DescripFld->toPlainText();
        QVERIFY(text.startsWith("Dieses Programm begleitet den Artikel von Ambrell"));
        QVERIFY(text.contains("(2005)"));
        QVERIFY(text.contains(". Das Programm berechnet ob sich die Diskrepanz"));
        QVERIFY(text.contains("Falls Sie neue Kontrolldaten eingeben möchten klicken Sie bitte auf \"Daten löschen\". "));
        QVERIFY(!text.contains('\n'));
        QVERIFY(!text.contains("  "));
        QVERIFY(frmTemplate->DescripFld->isReadOnly());
        QVERIFY(!(frmTemplate->DescripFld->focusPolicy() & Qt::TabFocus));
        QCOMPARE(frmTemplate->DescripFld->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

        // The scroll bar policy depends on the text's length: 550 characters turn the bar off, and
        // 551 turn it on.
        frmTemplate->DescripFld->setPlainText(QString(550, 'x'));
        QCOMPARE(frmTemplate->DescripFld->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        frmTemplate->DescripFld->setPlainText(QString(551, 'x'));
        QCOMPARE(frmTemplate->DescripFld->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    }

    void startWithAFileShowsTheStoredFigures_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("focused");
        QTest::addColumn<QStringList>("seen");
        const QStringList none;
        // "focused" is the field that gets the cursor. Whenever field 1 shows a value, even after
        // a later value failed, the cursor goes to field 7. When loading fails on the first value,
        // every field stays empty and the cursor is in field 1.
        QTest::newRow("example") << QByteArray("100 15 50 10 .6 20 70 45 ")
                                 << QStringList{"100", "15", "50", "10", "0.6", "20", "", ""} << 7 << none;
        QTest::newRow("empty file") << QByteArray("") << QStringList{"0", "0", "0", "0", "0", "0", "", ""} << 7
                                    << none;
        QTest::newRow("letters as second value")
            << QByteArray("100 abc 50 10 .6 20") << QStringList{"100", "", "", "", "", "", "", ""} << 7
            << QStringList{"Error_box: Invalid numeric input."};
        QTest::newRow("lone minus sign first")
            << QByteArray("- 15 50 10 .6 20") << QStringList(8, QString()) << 1
            << QStringList{"Error_box: Invalid numeric input."};
    }

    void startWithAFileShowsTheStoredFigures()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, fields);
        QFETCH(int, focused);
        QFETCH(QStringList, seen);
        Write_file(content.toStdString());
        Create();
        // A failed load is reported before the window is shown.
        QCOMPARE(Seen(), seen);
        frmTemplate->show();
        QVERIFY(QTest::qWaitForWindowActive(frmTemplate));
        QCOMPARE(Field_texts(), fields);
        QCOMPARE(Focused(), Field(focused));
        QCOMPARE(Seen(), seen);
    }

    void aPipeAtTheFileNameIsReportedWithoutWaitingAndTheWorksheetStarts()
    {
        QVERIFY(mkfifo(File_path().toLocal8Bit().constData(), 0644) == 0);
        // The message names the path, and the worksheet then starts with empty fields.
        Create(); // a plain open would wait here for a writer that never comes
        const QStringList seen{"Error_box: " + File_path() + " is a named pipe, not a file."};
        QCOMPARE(Seen(), seen);
        frmTemplate->show();
        QVERIFY(QTest::qWaitForWindowActive(frmTemplate));
        QCOMPARE(Field_texts(), QStringList(8, QString()));
        QCOMPARE(Seen(), seen);
    }

    void aRejectedCharacterIsDroppedWithBeepAndWarning_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<int>("warnings");
        // A letter, a blank, a comma, a plus sign and an umlaut are each dropped with one beep and
        // one warning. Points and minus signs pass in any position while typing; only computing
        // judges them, as "1.2.3" does below.
        QTest::newRow("letter") << 1 << "1a2" << "12" << 1;
        QTest::newRow("blank") << 4 << "4 2" << "42" << 1;
        QTest::newRow("comma") << 5 << ",5" << "5" << 1;
        QTest::newRow("plus sign") << 8 << "+3" << "3" << 1;
        QTest::newRow("umlaut") << 7 << "ä" << "" << 1;
        QTest::newRow("second point and inner minus pass") << 2 << "1.2.-" << "1.2.-" << 0;
    }

    void aRejectedCharacterIsDroppedWithBeepAndWarning()
    {
        QFETCH(int, field);
        QFETCH(QString, keys);
        QFETCH(QString, kept);
        QFETCH(int, warnings);
        Create_and_show();
        Type(Field(field), keys);
        QCOMPARE(Field(field)->text(), kept);
        QStringList expected;
        for (int k = 0; k < warnings; ++k) expected << "Beep" << QString("Warning: ") + Typing_error;
        QCOMPARE(Seen(), expected);
        // The other fields stay empty, so no rejected key reached them.
        for (int k = 1; k <= 8; ++k)
            if (k != field) QCOMPARE(Field(k)->text(), QString());
    }

    void clipboardShortcutsCannotSmuggleTextIntoAField()
    {
        Create_and_show();
        // The clipboard holds a blank and letters, which typing would reject. Ctrl+V and
        // Shift+Insert each beep once and insert nothing, and with no context menu or drops no
        // other path remains.
        QApplication::clipboard()->setText("4 2abc");
        Field(3)->setFocus();
        QTest::keyClick(Field(3), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(Field(3), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(Field(3)->text(), QString());
        QCOMPARE(place->recorder.Count(Kind::Beep), 2);
        QCOMPARE(Field(3)->contextMenuPolicy(), Qt::NoContextMenu);
        QVERIFY(!Field(3)->acceptDrops());
        // Editing keys that type nothing still work.
        QTest::keyClicks(Field(3), "123");
        QTest::keyClick(Field(3), Qt::Key_Home);
        QTest::keyClick(Field(3), Qt::Key_Delete);
        QTest::keyClick(Field(3), Qt::Key_End);
        QTest::keyClick(Field(3), Qt::Key_Backspace);
        // "123", then Home and Delete remove the "1", and End and Backspace remove the "3",
        // leaving "2" without any further beep.
        QCOMPARE(Field(3)->text(), QString("2"));
        QCOMPARE(place->recorder.Count(Kind::Beep), 2);
    }

    void aSeventhCharacterIsCutOffAndTheSixAreSelected()
    {
        Create_and_show();
        for (int k = 1; k <= 8; ++k) {
            // Clearing the recorder for each field keeps its own beep and warning separate from
            // those of the field before.
            place->recorder.Clear();
            Type(Field(k), "123456");
            QVERIFY(place->recorder.events.empty());
            QTest::keyClick(Field(k), '7');
            QCOMPARE(Field(k)->text(), QString("123456"));
            QCOMPARE(Field(k)->selectedText(), QString("123456"));
            QCOMPARE(Seen(), (QStringList{"Beep", QString("Warning: ") + Length_error}));
            // The later fields still being empty shows that neither the six keys nor the seventh
            // spilled over.
            for (int other = k + 1; other <= 8; ++other) QCOMPARE(Field(other)->text(), QString());
        }
        // The next character replaces the selection.
        QTest::keyClick(Field(8), '9');
        QCOMPARE(Field(8)->text(), QString("9"));
    }

    void aStoredSevenCharacterFractionIsCutAtTheNextKeyRelease()
    {
        Write_file("1 2 3 4 .12345 20");
        Create_and_show();
        // ".12345" is shown as "0.12345", seven characters, one more than typing allows.
        QCOMPARE(Field(5)->text(), QString("0.12345"));
        // Tab from field 4: the release lands in field 5 and counts.
        Field(4)->setFocus();
        // The press moves the focus to field 5 while the text is still untouched; the release,
        // which arrives in field 5, triggers the length check that cuts the text to "0.1234".
        QTest::keyPress(Field(4), Qt::Key_Tab);
        QCOMPARE(Focused(), Field(5));
        QCOMPARE(Field(5)->text(), QString("0.12345"));
        QTest::keyRelease(Field(5), Qt::Key_Tab);
        QCOMPARE(Field(5)->text(), QString("0.1234"));
        QCOMPARE(Field(5)->selectedText(), QString("0.1234"));
        QCOMPARE(Seen(), (QStringList{"Beep", QString("Warning: ") + Length_error}));
    }

    void tabVisitsFieldsThenTheCheckedTestThenNotesAndButtons_data()
    {
        QTest::addColumn<bool>("unstandardized");
        QTest::newRow("standardized checked") << false;
        QTest::newRow("unstandardized checked") << true;
    }

    void tabVisitsFieldsThenTheCheckedTestThenNotesAndButtons()
    {
        QFETCH(bool, unstandardized);
        Create_and_show();
        if (unstandardized) frmTemplate->RadioButton2->setChecked(true);
        QList<QWidget*> expected;
        for (int k = 2; k <= 8; ++k) expected << Field(k);
        // Thirteen Tab presses: fields 2 to 8, then only the checked test button, the notes and
        // the three buttons, and back round to field 1.
        expected << (unstandardized ? frmTemplate->RadioButton2 : frmTemplate->RadioButton1)
                 << frmTemplate->memoComments << frmTemplate->cmdCompute << frmTemplate->btnclearData
                 << frmTemplate->ExitBtn << Field(1);
        Field(1)->setFocus();
        QList<QWidget*> visited;
        for (int k = 0; k < expected.size(); ++k) {
            // Each press goes to whatever holds the focus at that moment, so the order is the
            // widgets' own.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        QCOMPARE(visited, expected);
    }

    void notesHoldAtMost250Characters()
    {
        Create_and_show();
        QPlainTextEdit* notes = frmTemplate->memoComments;
        notes->setFocus();
        QTest::keyClicks(notes, QString(245, 'a'));
        QTest::keyClicks(notes, "bcdefghij");
        // Of "bcdefghij", only the five letters that bring the text to 250 are kept.
        QCOMPARE(notes->toPlainText(), QString(245, 'a') + "bcdef");

        // A paste into the middle keeps what fits of the pasted text and
        // everything that was there before.
        notes->clear();
        notes->insertPlainText(QString(200, 'x'));
        QTextCursor cursor = notes->textCursor();
        cursor.setPosition(100);
        notes->setTextCursor(cursor);
        notes->insertPlainText(QString(80, 'P'));
        // 200 characters leave room for 50 more, so only 50 of the 80 pasted characters are kept,
        // and the 100 characters after the cursor remain.
        QCOMPARE(notes->toPlainText(), QString(100, 'x') + QString(50, 'P') + QString(100, 'x'));

        // Line breaks count as characters too.
        notes->clear();
        QTest::keyClicks(notes, QString(249, 'y'));
        QTest::keyClick(notes, Qt::Key_Return);
        QTest::keyClick(notes, Qt::Key_Return);
        // A line break counts as a character: 249 letters plus one break fill the 250, and the
        // second Return is dropped.
        QCOMPARE(notes->toPlainText(), QString(249, 'y') + "\n");
    }

    void notesGrowWhileEditedAndShrinkWhenLeft()
    {
        Create_and_show();
        QPlainTextEdit* notes = frmTemplate->memoComments;
        notes->setFocus();
        QCOMPARE(notes->height(), 25);
        QTest::keyClicks(notes, "eins");
        QCOMPARE(notes->height(), 25);
        QTest::keyClick(notes, Qt::Key_Return);
        // One line gives a height of 25, and more lines give 70. The top stays at 110, so the
        // notes grow downwards.
        QCOMPARE(notes->height(), 70);
        QCOMPARE(notes->y(), 110);
        Field(1)->setFocus();
        QCOMPARE(notes->height(), 25);
        // One line and an empty end after its line break: still one line.
        notes->setFocus();
        QCOMPARE(notes->height(), 25);
        QTest::keyClicks(notes, "zwei");
        frmTemplate->cmdCompute->setFocus();
        // Leaving and re-entering the notes makes them measure again: "eins\nzwei" has two lines,
        // so they grow.
        notes->setFocus();
        QCOMPARE(notes->height(), 70);
        QCOMPARE(notes->y(), 110);
    }

    void aWrappedLineCountsAsSeveral_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("height");
        // Lines are counted as displayed, so a line wrapped at the notes' width counts as several.
        // A final empty line after a break does not count.
        QTest::newRow("empty") << "" << 0 << 25;
        QTest::newRow("one line") << "kurz" << 1 << 25;
        QTest::newRow("empty end after a line break") << "kurz\n" << 1 << 25;
        QTest::newRow("two lines") << "a\nb" << 2 << 70;
        QTest::newRow("two line breaks") << "a\n\n" << 2 << 70;
        QTest::newRow("one long wrapped line") << QString(200, 'w') << 3 << 70;
        QTest::newRow("long words") << QString("wort ").repeated(50).trimmed() << 3 << 70;
    }

    void aWrappedLineCountsAsSeveral()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        QFETCH(int, height);
        Create_and_show();
        frmTemplate->memoComments->setPlainText(text);
        frmTemplate->memoComments->setFocus();
        // The height follows the count: zero or one line gives 25, and two or more give 70.
        QCOMPARE(frmTemplate->Comments_displayed_lines(), lines);
        QCOMPARE(frmTemplate->memoComments->height(), height);
    }

    void clearingEmptiesFieldsNotesAndFileButKeepsTheTestChoice()
    {
        Write_file("100 15 50 10 .6 20 70 45 ");
        Create_and_show();
        Type(Field(7), "70");
        frmTemplate->memoComments->setPlainText("Notiz");
        frmTemplate->RadioButton2->setChecked(true);
        Field(3)->setFocus();
        // The file holds all eight values while field 7 is typed in; the check below shows the
        // file removed afterwards.
        QTest::mouseClick(frmTemplate->btnclearData, Qt::LeftButton);
        QCOMPARE(Field_texts(), QStringList(8, QString()));
        QCOMPARE(frmTemplate->memoComments->toPlainText(), QString());
        QVERIFY(!QFile::exists(File_path()));
        QVERIFY(frmTemplate->RadioButton2->isChecked());
        QCOMPARE(Focused(), Field(1));
        // Clearing asks no question and reports nothing.
        QVERIFY(place->recorder.events.empty());
        // Once more with no file left: nothing to report either.
        QTest::mouseClick(frmTemplate->btnclearData, Qt::LeftButton);
        QVERIFY(place->recorder.events.empty());
        // Enter on the focused button clicks it too.
        Type(Field(2), "15");
        frmTemplate->btnclearData->setFocus();
        QTest::keyClick(frmTemplate->btnclearData, Qt::Key_Return);
        QCOMPARE(Field(2)->text(), QString());
        QCOMPARE(Focused(), Field(1));
    }

    void clearingAFileThatCannotBeDeletedStillEmptiesTheFields()
    {
        // A folder standing where the file should be: root cannot delete a
        // non-empty folder with the call that deletes files.
        QVERIFY(QDir(place->folder.path()).mkpath("talvern.txt/inside"));
        Create_and_show();
        // The start names the folder, once; clearing adds nothing.
        QCOMPARE(place->recorder.Texts(Kind::Error_box),
                 std::vector<std::string>{File_path().toStdString() + " is a folder, not a file."});
        place->recorder.Clear();
        Type(Field(1), "5");
        QTest::mouseClick(frmTemplate->btnclearData, Qt::LeftButton);
        // The field is emptied even though the folder at the file's name remains.
        QCOMPARE(Field(1)->text(), QString());
        QVERIFY(place->recorder.events.empty());
        QVERIFY(QFileInfo(File_path()).isDir());
    }

    void answeringNoToEndChangesNothing()
    {
        Create_and_show();
        Type(Field(2), "15");
        Field(4)->setFocus();
        // The recorder answers the one Confirm question with no.
        place->recorder.confirm_answers = {false};
        frmTemplate->ExitBtn->click(); // as the keyboard would, without moving the focus
        QCOMPARE(Seen(), QStringList{"Confirm: Programm beenden?"});
        QVERIFY(frmTemplate->isVisible());
        QCOMPARE(Field(2)->text(), QString("15"));
        QCOMPARE(Focused(), Field(4));
    }

    void allFieldsEmptyGiveOneWarningForField1AndNoFile()
    {
        Create_and_show();
        Field(5)->setFocus();
        QTest::mouseClick(frmTemplate->cmdCompute, Qt::LeftButton);
        // With every field empty, only the first empty field, field 1, is named, and the warning
        // gives its label.
        QCOMPARE(Seen(), QStringList{"Warning: EINGABE FEHLER\r\r(  Durchschnitt der normativen Gruppe im Test X:  )\r\r"
                                     "Es wurden keine Daten in diesem Feld eingegeben."});
        QCOMPARE(Focused(), Field(1));
        QVERIFY(!QFile::exists(File_path()));
        QVERIFY(frmTemplate->isVisible());
    }

    void aBadFieldGetsTheCursorAndNothingIsStored_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("bad_field");
        // The good values from the stored example; "with" replaces the text of one field k.
        const QStringList good{"100", "15", "50", "10", ".6", "20", "70", "45"};
        auto with = [&](int k, const QString& text) {
            QStringList texts = good;
            texts[k - 1] = text;
            return texts;
        };
        QTest::newRow("not a number in field 1") << with(1, "1.2.3") << 1;
        QTest::newRow("zero deviation in field 2") << with(2, "0") << 2;
        QTest::newRow("lone minus as deviation in field 4") << with(4, "-") << 4;
        QTest::newRow("correlation of 1") << with(5, "1") << 5;
        QTest::newRow("sample size 2") << with(6, "2") << 6;
        QTest::newRow("empty patient score on Y") << with(8, "") << 8;
        // Field 5 holds a correlation of 1 and field 2 a deviation of 0; only one warning follows,
        // for field 2, which comes first.
        QStringList two_bad = with(5, "1");
        two_bad[1] = "0";
        QTest::newRow("fields 2 and 5 bad: field 2 only") << two_bad << 2;
    }

    void aBadFieldGetsTheCursorAndNothingIsStored()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, bad_field);
        Create_and_show();
        // setText bypasses the typing filter, so texts that typing would reject still reach the
        // check.
        for (int k = 1; k <= 8; ++k) Field(k)->setText(texts[k - 1]);
        QTest::mouseClick(frmTemplate->cmdCompute, Qt::LeftButton);
        QCOMPARE(place->recorder.Count(Kind::Warning), 1);
        QCOMPARE(Focused(), Field(bad_field));
        QVERIFY(!QFile::exists(File_path()));
        QVERIFY(frmTemplate->isVisible());
        // The texts stay as entered; a bad field is pointed out but not changed.
        for (int k = 1; k <= 8; ++k) QCOMPARE(Field(k)->text(), texts[k - 1]);
    }
};

// QTEST_MAIN creates the application and runs the private slots in order. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(Worksheet_test)
#include "worksheet_test.moc"

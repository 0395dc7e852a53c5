// The Qt host's dialogs as the user meets them, answered by a timer that
// finds the modal box, and the application's last net for exceptions.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <QDialogButtonBox>
#include <QDir>
#include <QLocale>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "application.h"
#include "locale_separator.h"
#include "qt_host.h"
#include "translations.h"
#include "recorder.h"

namespace {

// Ten seconds without the expected box, after which Handle_next_modal rejects any open dialog so
// that the blocking host call under test returns.
constexpr int Watchdog_ms = 10000;

// Polls for the next modal widget of type Box and hands it to act; after the
// watchdog time it rejects whatever dialog is open, so a stuck box fails the
// test instead of hanging it.
template <class Box>
std::shared_ptr<bool> Handle_next_modal(std::function<void(Box*)> act)
{
    // Shared with the caller, so a test can check afterwards that act really ran and the host call
    // did not return without asking.
    auto handled = std::make_shared<bool>(false);
    // Parentless and freed by deleteLater. The modal box's own event loop keeps firing it, which
    // is why polling goes on while the host call blocks.
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        // A modal widget of another type yields null here, and polling continues until the
        // watchdog.
        if (auto* box = qobject_cast<Box*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, since act closes the box and a later timeout must not find
            // the next box as well.
            timer->stop();
            timer->deleteLater();
            *handled = true;
            act(box);
        } else if (clock->elapsed() > Watchdog_ms) {
            timer->stop();
            timer->deleteLater();
            // Only a QDialog can be rejected. If nothing modal is open, the timer just ends and
            // the test's own comparisons fail on the unset results.
            if (auto* stuck = qobject_cast<QDialog*>(QApplication::activeModalWidget())) stuck->reject();
        }
    });
    // Started before the host call that opens the box, because that call does not return until the
    // box closes.
    timer->start(10);
    return handled;
}

// A snapshot taken while the box is open, because the box no longer exists once the host call has
// returned.
struct Seen_box {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    int width = 0;
};

std::shared_ptr<Seen_box> Answer_next_box(QMessageBox::StandardButton answer)
{
    auto seen = std::make_shared<Seen_box>();
    Handle_next_modal<QMessageBox>([=](QMessageBox* box) {
        *seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), box->textFormat(),
                 box->width()};
        // button(answer) is null when the box lacks that button, so each row's answer must be one
        // of the buttons it expects.
        box->button(answer)->click();
    });
    return seen;
}

// A receiver that throws for two user event types and counts a third, so the test can see what the
// application does with exceptions escaping event delivery.
class Throwing_object : public QObject {
public:
    static constexpr auto Throw_runtime_error = QEvent::Type(QEvent::User + 1);
    static constexpr auto Throw_something_else = QEvent::Type(QEvent::User + 2);
    static constexpr auto Count = QEvent::Type(QEvent::User + 3);
    int counted = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == Throw_runtime_error) throw std::runtime_error("Kaputt");
        // Not derived from std::exception, so it has no what() text to show.
        if (e->type() == Throw_something_else) throw 42;
        if (e->type() == Count) {
            ++counted;
            return true;
        }
        // Any other event goes to the base handling, so the object still behaves normally.
        return QObject::event(e);
    }
};

} // namespace

class Qt_host_test : public QObject {
    Q_OBJECT

private slots:
    void message_boxes_data();
    void message_boxes();
    void escaped_exceptions_are_shown_and_the_program_goes_on();
    void save_dialog_proposes_the_name_in_the_current_folder();
    void save_dialog_opens_in_the_folder_of_a_full_path();
    void cancelled_save_dialog_gives_nothing();
    void decimal_separator_follows_the_system_locale();
    void decimal_rule_agrees_with_the_toolkits_locale_data();
    void save_dialog_of_another_type_filters_for_it();
    void dialogs_read_german_under_a_german_locale();
};

// Each row gives the host method to call, the text passed in, the button to click, and the
// expected caption, shown text, icon and buttons. It also gives the return value, which is true
// for the kinds that return nothing.
void Qt_host_test::message_boxes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("result");

    // The error box's expected caption is the running test executable's file name, not a fixed
    // word.
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const int yes_no = QMessageBox::Yes | QMessageBox::No;
    // A carriage return in the input appears as a line feed in the box.
    QTest::newRow("warning, CR breaks lines") << "warning" << "EINGABE FEHLER\rFeld 2" << int(QMessageBox::Ok)
                                              << "Warning" << "EINGABE FEHLER\nFeld 2" << int(QMessageBox::Warning)
                                              << int(QMessageBox::Ok) << true;
    // With plain-text format, the less-than sign and the tag are shown literally rather than read
    // as markup.
    QTest::newRow("warning, markup shown as typed") << "warning" << "p < 0.05 <b>" << int(QMessageBox::Ok) << "Warning"
                                                    << "p < 0.05 <b>" << int(QMessageBox::Warning)
                                                    << int(QMessageBox::Ok) << true;
    QTest::newRow("confirmation, Yes") << "confirm" << "Programm beenden?" << int(QMessageBox::Yes) << "Confirm"
                                       << "Programm beenden?" << int(QMessageBox::Question) << yes_no << true;
    QTest::newRow("confirmation, No") << "confirm" << "Programm beenden?" << int(QMessageBox::No) << "Confirm"
                                      << "Programm beenden?" << int(QMessageBox::Question) << yes_no << false;
    QTest::newRow("error box, short message") << "error" << "I/O error 2." << int(QMessageBox::Ok) << exe
                                              << "I/O error 2." << int(QMessageBox::Critical)
                                              << int(QMessageBox::Ok) << true;
    QTest::newRow("error box, executable as caption") << "error" << "Disk full." << int(QMessageBox::Ok) << exe
                                                      << "Disk full." << int(QMessageBox::Critical)
                                                      << int(QMessageBox::Ok) << true;
}

void Qt_host_test::message_boxes()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(int, answer);
    platform_qt::Qt_host host;
    auto seen = Answer_next_box(QMessageBox::StandardButton(answer));
    // Stays true for warning and error, which is why their rows expect true.
    bool result = true;
    if (kind == "warning") host.Warning(text.toStdString());
    if (kind == "confirm") result = host.Confirm(text.toStdString());
    if (kind == "error") host.Error_box(text.toStdString());

    QTEST(seen->caption, "caption");
    QTEST(seen->text, "shown");
    QTEST(int(seen->icon), "icon");
    QTEST(int(seen->buttons), "buttons");
    QCOMPARE(seen->format, Qt::PlainText);
    QTEST(result, "result");
    // However short the message, the box is wide enough for its caption in a
    // bold title bar with the icon and buttons beside it.
    QFont title_font = QApplication::font("QMessageBox");
    // Example: a caption 60 px wide in the bold font requires a box of at least 210 px.
    title_font.setBold(true);
    QVERIFY2(seen->width >= QFontMetrics(title_font).horizontalAdvance(seen->caption) + 150,
             qPrintable(QString("box %1 px wide for \"%2\"").arg(seen->width).arg(seen->caption)));
}

void Qt_host_test::escaped_exceptions_are_shown_and_the_program_goes_on()
{
    // Installed as the current host for this test, so the error boxes the exceptions produce are
    // recorded instead of shown.
    platform::Recorder recorder;
    Throwing_object target;
    QEvent thrown(Throwing_object::Throw_runtime_error);
    // Sent events are delivered at once, so the runtime_error escapes during this call.
    QCoreApplication::sendEvent(&target, &thrown);
    // Posted events wait for processEvents. The Count event, posted after the int throw, shows
    // that delivery continued past it.
    QCoreApplication::postEvent(&target, new QEvent(Throwing_object::Throw_something_else));
    QCoreApplication::postEvent(&target, new QEvent(Throwing_object::Count));
    QCoreApplication::processEvents();

    // The shown text is the exception's message with a full stop added. An exception without a
    // message reads "Unknown exception.".
    QCOMPARE(recorder.Texts(platform::Recorded_event::Kind::Error_box),
             (std::vector<std::string>{"Kaputt.", "Unknown exception."}));
    QCOMPARE(target.counted, 1);
}

void Qt_host_test::save_dialog_proposes_the_name_in_the_current_folder()
{
    platform_qt::Qt_host host;
    // Chosen without an extension, to see whether the dialog appends one.
    const QString chosen = QDir::current().absoluteFilePath("chosen");
    QString proposed;
    QString folder;
    QStringList filters;
    bool confirm_overwrite = false;
    // A non-empty sentinel, so a dialog that never appeared is not mistaken for an empty default
    // suffix.
    QString suffix = "unset";
    Handle_next_modal<QFileDialog>([&](QFileDialog* dialog) {
        proposed = dialog->selectedFiles().value(0);
        folder = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        // Overwrite confirmation is on when the DontConfirmOverwrite option is off.
        confirm_overwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        suffix = dialog->defaultSuffix();
        dialog->selectFile(chosen);
        static_cast<QDialog*>(dialog)->accept(); // as the Save button does
    });
    const auto answer = host.Ask_save_file_name("results.txt");

    QCOMPARE(QFileInfo(proposed).fileName(), QString("results.txt"));
    QCOMPARE(folder, QDir::currentPath());
    QCOMPARE(filters, QStringList{"*.txt"});
    QVERIFY(confirm_overwrite);
    QCOMPARE(suffix, QString());
    QVERIFY(answer.has_value());
    QCOMPARE(QString::fromStdString(*answer), chosen); // typed without extension, none added
}

void Qt_host_test::save_dialog_opens_in_the_folder_of_a_full_path()
{
    platform_qt::Qt_host host;
    QString folder;
    Handle_next_modal<QFileDialog>([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        dialog->reject();
    });
    // A full path, so the dialog must open in the temporary folder rather than the current one.
    host.Ask_save_file_name(QDir::tempPath().toStdString() + "/earlier.txt");
    // Both sides go through QDir, so the comparison is made on the same normalized absolute form.
    QCOMPARE(folder, QDir(QDir::tempPath()).absolutePath());
}

void Qt_host_test::cancelled_save_dialog_gives_nothing()
{
    platform_qt::Qt_host host;
    auto handled = Handle_next_modal<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    QVERIFY(!host.Ask_save_file_name("results.txt").has_value());
    // Proves that the empty answer came from a cancelled dialog, not from a call that never asked.
    QVERIFY(*handled);
}

void Qt_host_test::decimal_separator_follows_the_system_locale()
{
    const QByteArray expected = qgetenv("EXPECTED_DECIMAL_SEPARATOR");
    // An unset variable gives an empty value, and anything but exactly one byte skips the test.
    if (expected.size() != 1) QSKIP("runs under CTest, which sets LC_ALL and the expected separator");
    QCOMPARE(platform_qt::Qt_host().Decimal_separator(), expected.at(0));
}

void Qt_host_test::decimal_rule_agrees_with_the_toolkits_locale_data()
{
    // The rule is plain C++ for the command-line program; the desktop used to
    // ask the toolkit, and must still print what it printed for every locale
    // the toolkit knows, generated on the machine or not.
    const auto locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // More than a hundred locales proves the toolkit's locale data is present, so the loop checks
    // real cases.
    QVERIFY(locales.size() > 100);
    for (const QLocale& locale : locales) {
        // Each name is tried both bare and with ".UTF-8", the two forms a locale variable takes.
        for (const QString& name : {locale.name(), locale.name() + ".UTF-8"}) {
            const QString point = QLocale(name).decimalPoint();
            // Any decimal point other than a comma is expected as '.', the only other value the
            // rule gives.
            const char expected = point == QStringLiteral(",") ? ',' : '.';
            QVERIFY2(platform::Decimal_separator_of_locale(name.toStdString()) == expected, qPrintable(name));
        }
    }
}

void Qt_host_test::save_dialog_of_another_type_filters_for_it()
{
    platform_qt::Qt_host host;
    QStringList filters;
    QString proposed;
    Handle_next_modal<QFileDialog>([&](QFileDialog* dialog) {
        filters = dialog->nameFilters();
        proposed = dialog->selectedFiles().value(0);
        dialog->reject();
    });
    QVERIFY(!host.Ask_save_file_name_of_type("results.pdf", "*.pdf").has_value());
    QCOMPARE(filters, QStringList{"*.pdf"});
    QCOMPARE(QFileInfo(proposed).fileName(), QString("results.pdf"));
}

void Qt_host_test::dialogs_read_german_under_a_german_locale()
{
    if (qgetenv("EXPECT_GERMAN_DIALOGS") != "1") QSKIP("runs under CTest, which sets LANG=de_DE.UTF-8");
    // Loaded explicitly. False here means the toolkit's catalogue for the German locale is not
    // installed.
    QVERIFY(platform_qt::Load_toolkit_translations(*QCoreApplication::instance()));
    platform_qt::Qt_host host;
    QStringList buttons;
    // Qt's own dialog, never the desktop's: the offscreen platform has none.
    auto handled = Handle_next_modal<QFileDialog>([&](QFileDialog* dialog) {
        // findChild assumes Qt's own dialog, which has a QDialogButtonBox. Removing '&' drops the
        // mnemonic markers, such as "&Speichern".
        for (const QAbstractButton* button : dialog->findChild<QDialogButtonBox*>()->buttons())
            buttons << button->text().remove('&');
        dialog->reject();
    });
    host.Ask_save_file_name("results.txt");
    QVERIFY(*handled);
    // Sorted, because the order of the buttons depends on the style.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{"Abbrechen", "Speichern"}));

    QString message_button;
    Handle_next_modal<QMessageBox>([&](QMessageBox* box) {
        // Only the No button is read, as it exists in the Confirm box and its German text is
        // distinct.
        message_button = box->button(QMessageBox::No)->text().remove('&');
        box->reject();
    });
    host.Confirm("Programm beenden?");
    QCOMPARE(message_button, QString("Nein"));
}

int main(int argc, char** argv)
{
    // The program's own application object, whose handling of escaped exceptions the exception
    // test relies on.
    platform_qt::Application app(argc, argv);
    Qt_host_test test;
    return QTest::qExec(&test, argc, argv);
}

#include "qt_host_test.moc"

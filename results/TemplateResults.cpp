#include "TemplateResults.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTextBlock>
#include <QTextCursor>

#include <memory>
#include <sstream>

#include <QDate>
#include <QKeySequence>

#include "build_info.h"
#include "file_writer.h"
#include "form_parts.h"
#include "host.h"
#include "input_guards.h"
#include "picture_window.h"
#include "report_pdf.h"
#include "report_text.h"
#include "result_file.h"
#include "run_time_errors.h"

TfrmTemplateResults* frmTemplateResults = nullptr;

namespace {

constexpr int Client_height = 554;

// The user's choices live in the toolkit's settings store (on Linux
// ~/.config/talvern/talvern.conf), never in the control-data file.
std::unique_ptr<QSettings> Settings_store()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, "talvern", "talvern");
}
const QString Extras_setting = QStringLiteral("report/append_extras");

// Qt keeps paragraph and line separators (U+2029, U+2028) where the file and
// the printer want a line feed.
std::string Plain_text(QString text)
{
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text.toStdString();
}

// The viewer's captions are black, whatever the desktop's colours.
QPushButton* Make_black_button(QWidget* parent, const char* name, const char* caption, QRect place)
{
    auto* button = platform_qt::Make_button(parent, name, QString::fromUtf8(caption), place);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    button->setPalette(palette);
    return button;
}

// A key of the whole window that no menu shows.
QAction* Window_shortcut(QWidget* window, const char* name, QKeySequence::StandardKey key)
{
    auto* action = new QAction(window);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    window->addAction(action);
    return action;
}

} // namespace

TfrmTemplateResults::TfrmTemplateResults(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmTemplateResults"));
    setWindowTitle(QStringLiteral("Output"));
    setFont(platform_qt::Form_font());
    Create_controls();
    // The viewer opens where the worksheet was, and "Ergebnis speichern" lies
    // where "Berechnen" was: the second click of a double-click on
    // "Berechnen" would open the save dialog.
    double_click_guard = new platform_qt::Double_click_guard(this);
    FormCreate();
}

void TfrmTemplateResults::Create_controls()
{
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    setMenuBar(MainMenu1);
    File1 = MainMenu1->addMenu(QStringLiteral("Druckeroptionen..."));
    File1->setObjectName(QStringLiteral("File1"));
    mnuPrint = File1->addAction(QStringLiteral("Alles drucken"));
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    mnuPrintSelection = File1->addAction(QStringLiteral("Auswahl drucken"));
    mnuPrintSelection->setObjectName(QStringLiteral("mnuPrintSelection"));
    Extras1 = MainMenu1->addMenu(QStringLiteral("Extras"));
    Extras1->setObjectName(QStringLiteral("Extras1"));
    mnuAppendExtras = Extras1->addAction(QStringLiteral("Effektstärken und Bayes-Verfahren anhängen"));
    mnuAppendExtras->setObjectName(QStringLiteral("mnuAppendExtras"));
    mnuAppendExtras->setCheckable(true);
    mnuAppendExtras->setChecked(Stored_extras_wanted());
    Extras1->addSeparator();
    mnuPicture = Extras1->addAction(QStringLiteral("Grafik..."));
    mnuPicture->setObjectName(QStringLiteral("mnuPicture"));
    mnuSavePdf = Extras1->addAction(QStringLiteral("Als PDF speichern..."));
    mnuSavePdf->setObjectName(QStringLiteral("mnuSavePdf"));
    Extras1->addSeparator();
    mnuAbout = Extras1->addAction(QStringLiteral("Über Talvern..."));
    mnuAbout->setObjectName(QStringLiteral("mnuAbout"));
    // The standard keys: Ctrl+S saves the text, Ctrl+P prints it all, and
    // the PDF, a save in another form, takes the usual "Save as" key,
    // Ctrl+Shift+S (spelled out: without a desktop's key scheme Qt binds
    // none to "Save as"). The first two belong to the window, so the
    // existing menu reads as before.
    mnuSavePdf->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    actSave = Window_shortcut(this, "actSave", QKeySequence::Save);
    actPrint = Window_shortcut(this, "actPrint", QKeySequence::Print);
    frmPicture = new TfrmPicture(this);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(platform_qt::Form_client_width, Client_height);
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    Panel1 = platform_qt::Make_panel(client, "Panel1", {12, 2, 765, 468}, QFrame::Raised);
    memoResults = platform_qt::Place(new QPlainTextEdit(Panel1), "memoResults", {8, 8, 749, 452});
    memoResults->setFont(platform_qt::Memo_font());
    memoResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the buttons; a keyboard user would otherwise write a
    // tab into the report without seeing it.
    memoResults->setTabChangesFocus(true);
    // The selection must stay visible (and so printable) while the menu has
    // the focus: the inactive colours are the active ones.
    QPalette palette = memoResults->palette();
    palette.setColor(QPalette::Text, Qt::black);
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    memoResults->setPalette(palette);

    // Made before the buttons, so that it lies behind them.
    Panel2 = platform_qt::Make_panel(client, "Panel2", {12, 482, 765, 49}, QFrame::Sunken);
    cmdSaveOutput = Make_black_button(client, "cmdSaveOutput", "Ergebnis speichern", {28, 488, 161, 37});
    cmdClearResults = Make_black_button(client, "cmdClearResults", "Ergebnis löschen", {220, 488, 161, 37});
    cmdReturn = Make_black_button(client, "cmdReturn", "Zurück zum Arbeitsblatt", {403, 488, 174, 37});
    cmdExit = Make_black_button(client, "cmdExit", "Ende", {603, 488, 161, 37});

    connect(cmdSaveOutput, &QPushButton::clicked, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(cmdClearResults, &QPushButton::clicked, this, &TfrmTemplateResults::cmdClearResultsClick);
    connect(cmdReturn, &QPushButton::clicked, this, &TfrmTemplateResults::cmdReturnClick);
    connect(cmdExit, &QPushButton::clicked, this, &TfrmTemplateResults::cmdExitClick);
    connect(mnuPrint, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
    connect(mnuPrintSelection, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintSelectionClick);
    connect(mnuAppendExtras, &QAction::toggled, this, &TfrmTemplateResults::mnuAppendExtrasClick);
    connect(mnuPicture, &QAction::triggered, this, &TfrmTemplateResults::mnuPictureClick);
    connect(mnuSavePdf, &QAction::triggered, this, &TfrmTemplateResults::mnuSavePdfClick);
    connect(mnuAbout, &QAction::triggered, this, &TfrmTemplateResults::mnuAboutClick);
    connect(actSave, &QAction::triggered, this, &TfrmTemplateResults::cmdSaveOutputClick);
    connect(actPrint, &QAction::triggered, this, &TfrmTemplateResults::mnuPrintClick);
}

void TfrmTemplateResults::Set_worksheet(QWidget* worksheet_window) { worksheet = worksheet_window; }

bool TfrmTemplateResults::Extras_wanted() const { return mnuAppendExtras->isChecked(); }

bool TfrmTemplateResults::Stored_extras_wanted() { return Settings_store()->value(Extras_setting, false).toBool(); }

void TfrmTemplateResults::mnuAppendExtrasClick(bool checked)
{
    platform::Run_guarded([checked] {
        const auto store = Settings_store();
        store->setValue(Extras_setting, checked);
        // Written now, so that a crash or a killed session keeps the choice.
        store->sync();
    });
}

bool TfrmTemplateResults::Holds_text() const { return !memoResults->document()->isEmpty(); }

void TfrmTemplateResults::Append_lines(const std::vector<std::string>& utf8_lines)
{
    if (utf8_lines.empty()) return;
    std::string text;
    if (!memoResults->document()->lastBlock().text().isEmpty()) text.push_back('\n');
    for (const auto& line : utf8_lines) {
        text += line;
        text += '\n';
    }
    QTextCursor cursor = memoResults->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString::fromStdString(text));
    // The new report is what the user wants to see.
    memoResults->setTextCursor(cursor);
    memoResults->ensureCursorVisible();
}

void TfrmTemplateResults::Append_run(const Run_record& run, const std::vector<std::string>& utf8_lines)
{
    Append_lines(utf8_lines);
    runs.push_back(run);
    // On the report's last line end, not after it: a cursor where text is
    // inserted moves on with it, and the next report comes right there.
    QTextCursor end(memoResults->document());
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::PreviousCharacter);
    run_ends.push_back(end);
    if (frmPicture->isVisible()) frmPicture->Set_runs(runs);
}

std::string TfrmTemplateResults::Area_text() const { return Plain_text(memoResults->document()->toRawText()); }

void TfrmTemplateResults::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous()) double_click_guard->Window_shown();
    if (!shown_before) {
        shown_before = true;
        // Centred, but never with the title bar or the menu off a small screen.
        platform_qt::Place_in_available_area(this);
        cmdReturn->setFocus();
    }
    FormShow();
}

void TfrmTemplateResults::closeEvent(QCloseEvent* event)
{
    // The window has no close box: a desktop that closes it all the same
    // (Alt+F4, a window manager's own button) would leave the program
    // running with no window, the worksheet being hidden. Only its buttons
    // leave it; the program's own end still closes it.
    if (event->spontaneous())
        event->ignore();
    else
        QMainWindow::closeEvent(event);
}

void TfrmTemplateResults::FormCreate()
{
    platform::Run_guarded([this] { Clear_area(); });
}

void TfrmTemplateResults::Clear_area()
{
    memoResults->clear();
    runs.clear();
    run_ends.clear();
    frmPicture->Set_runs(runs);
}

void TfrmTemplateResults::FormShow()
{
    platform::Run_guarded([this] {
        raise();
        activateWindow();
    });
}

void TfrmTemplateResults::cmdSaveOutputClick()
{
    platform::Run_guarded([this] {
        const auto chosen = platform::Current_host().Ask_save_file_name(save_file_name);
        if (!chosen) return;
        save_file_name = *chosen;
        platform::Write_result_file(*chosen, Area_text());
    });
}

void TfrmTemplateResults::cmdClearResultsClick()
{
    platform::Run_guarded([this] { Clear_area(); });
}

void TfrmTemplateResults::cmdReturnClick()
{
    platform::Run_guarded([this] {
        // Without a worksheet to go back to, hiding would leave the program
        // running with no window at all.
        if (!worksheet) return;
        hide();
        worksheet->show();
    });
}

void TfrmTemplateResults::cmdExitClick()
{
    platform::Run_guarded(platform_qt::Confirm_exit);
}

void TfrmTemplateResults::mnuPrintClick()
{
    platform::Run_guarded([this] { platform::Current_host().Print_text(Area_text() + "\n"); });
}

void TfrmTemplateResults::mnuPrintSelectionClick()
{
    platform::Run_guarded([this] {
        const QTextCursor cursor = memoResults->textCursor();
        if (!cursor.hasSelection()) {
            platform::Current_host().Warning("You have not selected any text.");
            return;
        }
        platform::Current_host().Print_text(Plain_text(cursor.selectedText()) + "\n");
    });
}

void TfrmTemplateResults::mnuPictureClick()
{
    platform::Run_guarded([this] {
        frmPicture->Set_runs(runs);
        frmPicture->show();
        frmPicture->raise();
        frmPicture->activateWindow();
    });
}

std::vector<Pdf_part> TfrmTemplateResults::Pdf_parts() const
{
    // The text up to each run's end is that run's part; what follows the last
    // report (the user may have typed) is a part of its own.
    const QString text = memoResults->document()->toRawText();
    std::vector<Pdf_part> parts;
    int start = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int end = std::max(start, run_ends[i].position() + 1);
        parts.push_back({Plain_text(text.mid(start, end - start)), &runs[i], static_cast<int>(i) + 1});
        start = end;
    }
    parts.push_back({Plain_text(text.mid(start)), nullptr, 0});
    return parts;
}

void TfrmTemplateResults::mnuSavePdfClick()
{
    platform::Run_guarded([this] {
        const auto chosen = platform::Current_host().Ask_save_file_name_of_type(pdf_file_name, "*.pdf");
        if (!chosen) return;
        pdf_file_name = *chosen;
        platform::Write_file_bytes(*chosen, Report_pdf_bytes(Pdf_parts(), QDate::currentDate()));
    });
}

std::string About_text()
{
    std::ostringstream text;
    text << "Talvern " << build_info::Version << "\r"
         << "Dissoziationen in Einzelfallstudien\r\r"
         << "Die Tests, die Konfidenzgrenzen und die Kriterien der Dissoziationen folgen:\r";
    for (const auto& line : analysis::Article_reference) text << line.substr(line.find_first_not_of(' ')) << '\r';
    text << "\r" << build_info::Copyright << "\r"
         << "Lizenz: " << build_info::Licence;
    return text.str();
}

void TfrmTemplateResults::mnuAboutClick()
{
    platform::Run_guarded([] { platform::Current_host().Information("Über Talvern", About_text()); });
}

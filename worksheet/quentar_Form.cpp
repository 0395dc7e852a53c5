#include "quentar_Form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <stdexcept>
#include <system_error>

#include "Raruzid_Izivid_Oravuv.h"
#include "TemplateResults.h"
#include "analysis.h"
#include "control_data_file.h"
#include "control_data_location.h"
#include "extras.h"
#include "form_parts.h"
#include "host.h"
#include "input_guards.h"
#include "memo_rules.h"
#include "run_time_errors.h"
#include "settings.h"
#include "worksheet_texts.h"

TfrmTemplate* frmTemplate = nullptr;
int Test_choice = 2;

namespace {

constexpr int Client_height = 573;
// Fields 1 to 6 hold the control sample.
constexpr int Control_field_count = 6;

QString Qt_text(const std::string& text) { return QString::fromStdString(text); }

// The draws of the desktop's extras, for the run and for the draws made
// ahead alike: the samples are kept per draw options.
analysis::Draw_options Extras_draws() { return {}; }

// The viewer's choice of the extras; before the viewer exists (start-up
// creates the worksheet first), as the settings store keeps it.
bool Extras_wanted()
{
    return frmTemplateResults ? frmTemplateResults->Extras_wanted() : TfrmTemplateResults::Stored_extras_wanted();
}

// The character a key press types, as the keystroke filter sees it; nothing
// for keys that only move or delete. Clipboard shortcuts count as the control
// characters they type, so the filter rejects them and no text reaches a
// field without passing it.
std::optional<char32_t> Typed_character(const QKeyEvent* key)
{
    if (key->matches(QKeySequence::Paste)) return U'\x16';
    if (key->matches(QKeySequence::Cut)) return U'\x18';
    const auto modifiers = key->modifiers();
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier) && key->key() >= Qt::Key_A &&
        key->key() <= Qt::Key_Z)
        return static_cast<char32_t>(key->key() - Qt::Key_A + 1);
    if (key->key() == Qt::Key_Delete) return std::nullopt;
    const QString text = key->text();
    if (text.isEmpty()) return std::nullopt;
    return text.toUcs4().front();
}

// Focus that comes and goes with the whole window (a message box, another
// program) is not the user moving between controls.
bool Window_focus_change(const QEvent* event)
{
    auto reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

using Key_press_handler = void (TfrmTemplate::*)(char32_t&);
using Key_up_handler = void (TfrmTemplate::*)();

constexpr std::array<Key_press_handler, 8> Key_press_handlers = {
    &TfrmTemplate::txtInput1KeyPress, &TfrmTemplate::txtInput2KeyPress, &TfrmTemplate::txtInput3KeyPress,
    &TfrmTemplate::txtInput4KeyPress, &TfrmTemplate::txtInput5KeyPress, &TfrmTemplate::txtInput6KeyPress,
    &TfrmTemplate::txtInput7KeyPress, &TfrmTemplate::txtinput8KeyPress};
constexpr std::array<Key_up_handler, 8> Key_up_handlers = {
    &TfrmTemplate::txtInput1KeyUp, &TfrmTemplate::txtInput2KeyUp, &TfrmTemplate::txtInput3KeyUp,
    &TfrmTemplate::txtInput4KeyUp, &TfrmTemplate::txtInput5KeyUp, &TfrmTemplate::txtInput6KeyUp,
    &TfrmTemplate::txtInput7KeyUp, &TfrmTemplate::txtinput8KeyUp};

} // namespace

TfrmTemplate::TfrmTemplate(std::optional<std::string> data_folder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      data_folder(std::move(data_folder))
{
    setObjectName("frmTemplate");
    setFixedSize(platform_qt::Form_client_width, Client_height);
    setFont(platform_qt::Form_font());
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::Button));
    setPalette(colours);
    setAutoFillBackground(true);

    Create_controls();
    Set_tab_order();
    // Control figures typed in are drawn for while the user goes on to the
    // patient's scores.
    for (int k = 0; k < Control_field_count; ++k)
        connect(Fields()[k], &QLineEdit::editingFinished, this, [this] {
            if (Extras_wanted()) Draw_extras_ahead();
        });
    // "Berechnen" hides the worksheet while the analysis holds the event loop.
    new platform_qt::Hidden_window_input_guard(this);
    // Centred, but never with the title bar off a small screen.
    platform_qt::Place_in_available_area(this);

    platform::Run_guarded([this] { FormCreate(); });
}

void TfrmTemplate::Create_controls()
{
    using platform_qt::Make_bold;
    using platform_qt::Make_button;
    using platform_qt::Make_panel;
    using platform_qt::Place;

    DescripFld = Place(new QPlainTextEdit(this), "DescripFld", {12, 7, 768, 94});
    DescripFld->setReadOnly(true);
    DescripFld->setFocusPolicy(Qt::ClickFocus);
    DescripFld->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette face = DescripFld->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    DescripFld->setPalette(face);
    connect(DescripFld, &QPlainTextEdit::textChanged, this, [this] { platform::Run_guarded([this] { DescripFldChange(); }); });

    Panel3 = Make_panel(this, "Panel3", {12, 106, 768, 33}, QFrame::Raised);
    lblComments = new QLabel(Qt_text(worksheet::Comments_caption), Panel3);
    lblComments->setObjectName("lblComments");
    lblComments->move(6, 8);
    Make_bold(lblComments);
    lblComments->adjustSize();

    Panel1 = Make_panel(this, "Panel1", {12, 143, 768, 346}, QFrame::Raised);
    GroupBox1 = Place(new QGroupBox(Qt_text(worksheet::Test_choice_caption), Panel1), "GroupBox1", {8, 16, 745, 57});
    RadioButton1 = Place(new QRadioButton(Qt_text(worksheet::Standardized_test_caption), GroupBox1), "RadioButton1",
                         {40, 16, 353, 33});
    RadioButton2 = Place(new QRadioButton(Qt_text(worksheet::Unstandardized_test_caption), GroupBox1), "RadioButton2",
                         {408, 16, 321, 33});
    RadioButton1->setChecked(true);
    connect(RadioButton1, &QRadioButton::toggled, this, [this] { Let_tab_reach_checked_test(); });
    Let_tab_reach_checked_test();

    static const char* const label_names[] = {"Label1", "Label2", "Label3", "Label4",
                                              "Label5", "Label6", "Label7", "Label8"};
    static const char* const field_names[] = {"txtInput1", "txtInput2", "txtInput3", "txtInput4",
                                              "txtInput5", "txtInput6", "txtInput7", "txtinput8"};
    QLabel** labels[] = {&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    QLineEdit** fields[] = {&txtInput1, &txtInput2, &txtInput3, &txtInput4,
                            &txtInput5, &txtInput6, &txtInput7, &txtinput8};
    for (int k = 0; k < 8; ++k) {
        *labels[k] = Place(new QLabel(Panel1), label_names[k], {192, 92 + 32 * k, 441, 16});
        QLineEdit* field = Place(new QLineEdit(Panel1), field_names[k], {640, 88 + 32 * k, 56, 24});
        Make_bold(field);
        // Text reaches a field only through keys that pass the filter.
        field->setContextMenuPolicy(Qt::NoContextMenu);
        field->setAcceptDrops(false);
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        field->installEventFilter(this);
        *fields[k] = field;
    }

    // Created after Panel1 so that it lies above it: when it grows it covers
    // the top of the test choice.
    memoComments =
        Place(new QPlainTextEdit(this), "memoComments", {144, 110, 634, worksheet::Comments_short_height});
    memoComments->setFont(platform_qt::Memo_font());
    memoComments->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoComments->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoComments->setTabChangesFocus(true);
    memoComments->installEventFilter(this);
    connect(memoComments, &QPlainTextEdit::textChanged, this, [this] { Keep_comments_within_limit(); });

    pan1 = Make_panel(this, "pan1", {12, 500, 768, 49}, QFrame::Sunken);
    cmdCompute = Make_button(this, "cmdCompute", Qt_text(worksheet::Compute_caption), {28, 506, 165, 37});
    btnclearData = Make_button(this, "btnclearData", Qt_text(worksheet::Clear_data_caption), {220, 506, 161, 37});
    ExitBtn = Make_button(this, "ExitBtn", Qt_text(worksheet::Exit_caption), {603, 506, 161, 37});
    connect(cmdCompute, &QPushButton::clicked, this, &TfrmTemplate::cmdComputeClick);
    connect(btnclearData, &QPushButton::clicked, this, &TfrmTemplate::btnclearDataClick);
    connect(ExitBtn, &QPushButton::clicked, this, &TfrmTemplate::ExitBtnClick);
}

void TfrmTemplate::Set_tab_order()
{
    QWidget* order[] = {txtInput1, txtInput2, txtInput3, txtInput4,    txtInput5,   txtInput6, txtInput7,
                        txtinput8, RadioButton1, RadioButton2, memoComments, cmdCompute, btnclearData, ExitBtn};
    for (size_t k = 1; k < std::size(order); ++k) setTabOrder(order[k - 1], order[k]);
}

// The tab key stops at the checked test only; the arrow keys move between
// the two.
void TfrmTemplate::Let_tab_reach_checked_test()
{
    RadioButton1->setFocusPolicy(RadioButton1->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    RadioButton2->setFocusPolicy(RadioButton2->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

std::array<QLineEdit*, 8> TfrmTemplate::Fields() const
{
    return {txtInput1, txtInput2, txtInput3, txtInput4, txtInput5, txtInput6, txtInput7, txtinput8};
}

std::array<QLabel*, 8> TfrmTemplate::Labels() const
{
    return {Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8};
}

std::array<std::string, 8> TfrmTemplate::Field_texts() const
{
    std::array<std::string, 8> texts;
    for (int k = 0; k < 8; ++k) texts[k] = Fields()[k]->text().toStdString();
    return texts;
}

std::array<std::string, 8> TfrmTemplate::Label_captions() const
{
    std::array<std::string, 8> captions;
    for (int k = 0; k < 8; ++k) captions[k] = Labels()[k]->text().toStdString();
    return captions;
}

// ---------------------------------------------------------------- creation

void TfrmTemplate::FormCreate()
{
    memoComments->clear();
    for (QLineEdit* field : Fields()) field->clear();
    setWindowTitle(Qt_text(Application_title));
    DescripFld->setPlainText(Qt_text(worksheet::Description()));
    for (int k = 0; k < 8; ++k) Labels()[k]->setText(Qt_text(worksheet::Input_captions[k]));
    Input_count = 8;
    Stored_input_count = 6;
    LoadPreviousData();
    if (Extras_wanted()) Draw_extras_ahead();
}

// The first run of a control sample with the extras on spends most of its
// time drawing their samples, which depend on n and r alone: drawn while the
// user types the patient, they are ready for "Berechnen" (a run that comes
// sooner waits for the rest of the draw). A failure here is dropped: the
// run meets it again and reports it.
void TfrmTemplate::Draw_extras_ahead()
{
    const auto texts = Field_texts();
    const auto control = analysis::Quiet_control_sample({texts[0], texts[1], texts[2], texts[3], texts[4], texts[5]});
    if (!control) return;
    // The window never waits for a draw to end, so one at a time.
    if (drawing_ahead.joinable()) {
        if (!draw_ahead_done) return;
        drawing_ahead.join();
    }
    draw_ahead_done = false;
    try {
        drawing_ahead = std::jthread([this, control = *control] {
            try {
                analysis::Prepare_extras(control, Extras_draws());
            } catch (...) {
                // Only a head start; nothing to report from here.
            }
            draw_ahead_done = true;
        });
    } catch (const std::system_error&) {
        // No thread to be had: the run draws the samples itself.
        draw_ahead_done = true;
    }
}

namespace {

// Where the running program may keep its control-data file.
control_data::Places Program_places()
{
    return {Raruzid_Izivid_Oravuv::Executable_folder(), control_data::User_data_folder(), Data_file_name};
}

} // namespace

// A folder given by the caller is the file's only home. Otherwise a program
// that may not write beside itself keeps the file in the user's data folder.
std::string TfrmTemplate::Data_file_path() const
{
    if (data_folder) return control_data::Data_file_path(*data_folder, Data_file_name);
    return control_data::Path_to_read(Program_places());
}

void TfrmTemplate::LoadPreviousData()
{
    const std::string path = Data_file_path();
    if (control_data::Exists(path)) {
        control_data::Load(path, Stored_input_count,
                           [this](int field, const std::string& text) { Fields()[field - 1]->setText(Qt_text(text)); });
        update();
    }
    for (int k = 0; k < 8; ++k) {
        Labels()[k]->setVisible(k < Input_count);
        Fields()[k]->setVisible(k < Input_count);
    }
}

void TfrmTemplate::SaveCurrentData()
{
    std::string path;
    if (data_folder) {
        path = control_data::Data_file_path(*data_folder, Data_file_name);
    } else {
        path = control_data::Path_to_save(Program_places());
        control_data::Create_folder(path.substr(0, path.rfind('/')));
    }
    control_data::Save(path, Field_texts());
}

void TfrmTemplate::DescripFldChange()
{
    bool scroll = worksheet::Description_has_scroll_bar(static_cast<size_t>(DescripFld->toPlainText().size()));
    DescripFld->setVerticalScrollBarPolicy(scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

// ---------------------------------------------------------------- showing

void TfrmTemplate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A window given back by the desktop (restored from the task bar) is not
    // shown anew.
    if (!event->spontaneous()) platform::Run_guarded([this] { FormShow(); });
}

void TfrmTemplate::FormShow()
{
    if (txtInput1->text().isEmpty()) {
        txtInput1->setFocus();
        return;
    }
    raise();
    activateWindow();
    QLineEdit* first_not_stored = Fields()[Stored_input_count];
    QLineEdit* waiting = first_not_stored->isVisibleTo(this) ? first_not_stored : Fields()[Stored_input_count - 1];
    waiting->setFocus();
    // The last patient's score is selected, so that the next patient's
    // score replaces it instead of being typed onto its end (70 and 85
    // would become 7085).
    waiting->selectAll();
}

void TfrmTemplate::closeEvent(QCloseEvent* event)
{
    // The close box of the main window ends the program without asking.
    event->accept();
    QCoreApplication::quit();
}

// ---------------------------------------------------------------- keys

bool TfrmTemplate::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == memoComments) return Comments_event(event);
    const auto fields = Fields();
    for (int k = 0; k < 8; ++k)
        if (watched == fields[k]) return Field_event(k, event);
    return QWidget::eventFilter(watched, event);
}

bool TfrmTemplate::Field_event(int index, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        std::optional<char32_t> typed = Typed_character(static_cast<QKeyEvent*>(event));
        if (!typed) return false;
        bool dropped = true;
        platform::Run_guarded([&] {
            char32_t key = *typed;
            (this->*Key_press_handlers[index])(key);
            dropped = key == 0;
        });
        return dropped;
    }
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
            platform::Run_guarded([&] { (this->*Key_up_handlers[index])(); });
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The middle button pastes the desktop's selection unchecked.
        return static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton;
    default:
        return false;
    }
}

void TfrmTemplate::Input_key_press(char32_t& Key) { Key = Raruzid_Izivid_Oravuv::Filter_numeric_key(Key); }

void TfrmTemplate::Input_key_up(QLineEdit* field)
{
    if (field->text().size() <= Raruzid_Izivid_Oravuv::Max_input_length) return;
    field->setText(Qt_text(Raruzid_Izivid_Oravuv::Limit_input_length(field->text().toStdString())));
    field->selectAll();
}

// ---------------------------------------------------------------- notes

bool TfrmTemplate::Comments_event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (!Window_focus_change(event)) platform::Run_guarded([this] { memoCommentsEnter(); });
        break;
    case QEvent::FocusOut:
        if (!Window_focus_change(event)) platform::Run_guarded([this] { memoCommentsExit(); });
        break;
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (!key->isAutoRepeat()) platform::Run_guarded([&] { memoCommentsKeyUp(enter); });
        break;
    }
    default:
        break;
    }
    return false;
}

int TfrmTemplate::Comments_displayed_lines() const
{
    QTextDocument* document = memoComments->document();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        bool empty_end = block.length() == 1 && !block.next().isValid();
        if (empty_end) break;
        if (layout) layout->ensureBlockLayout(block);
        lines += std::max(block.layout()->lineCount(), 1);
    }
    return lines;
}

void TfrmTemplate::Set_comments_height(int height)
{
    memoComments->resize(memoComments->width(), height);
}

void TfrmTemplate::memoCommentsEnter()
{
    if (auto height = worksheet::Comments_height_on_enter(Comments_displayed_lines())) Set_comments_height(*height);
}

void TfrmTemplate::memoCommentsKeyUp(bool enter_key)
{
    if (auto height = worksheet::Comments_height_on_key_up(Comments_displayed_lines(), enter_key))
        Set_comments_height(*height);
}

void TfrmTemplate::memoCommentsExit() { Set_comments_height(worksheet::Comments_height_on_exit()); }

// However the text arrives (typed, pasted, dropped), the characters beyond
// the limit are taken off where they came in: just before the cursor.
void TfrmTemplate::Keep_comments_within_limit()
{
    QTextDocument* document = memoComments->document();
    const int length = document->characterCount() - 1;
    if (length <= worksheet::Comments_max_length) return;
    const int excess = length - worksheet::Comments_max_length;
    int end = memoComments->textCursor().position();
    int start = end - excess;
    if (start < 0) {
        start = worksheet::Comments_max_length;
        end = length;
    }
    // Never split a character made of two UTF-16 units.
    if (start > 0 && document->characterAt(start).isLowSurrogate()) --start;
    QTextCursor cut(document);
    cut.setPosition(start);
    cut.setPosition(end, QTextCursor::KeepAnchor);
    cut.removeSelectedText();
}

// ---------------------------------------------------------------- buttons

void TfrmTemplate::cmdComputeClick()
{
    platform::Run_guarded([this] {
        analysis::Report_context context;
        context.field_texts = Field_texts();
        context.label_captions = Label_captions();
        context.comments_caption = lblComments->text().toStdString();
        context.comment_lines = worksheet::Memo_lines(memoComments->toPlainText().toStdString());
        context.results_hold_text = frmTemplateResults && frmTemplateResults->Holds_text();
        context.application_title = Application_title;
        const int choice = RadioButton2->isChecked() ? 1 : 2;
        analysis::Run_options options(analysis::Difference_test_of(choice));
        if (Extras_wanted()) options.extras = Extras_draws();
        options.extras_in_parallel = true;
        const auto outcome = analysis::Run_analysis(context, options, [this, choice](const auto&) {
            SaveCurrentData();
            Test_choice = choice;
            txtInput1->setFocus();
            if (!frmTemplateResults) throw std::logic_error("The results viewer does not exist");
        });
        if (outcome.failed_field != 0) {
            Fields()[outcome.failed_field - 1]->setFocus();
            return;
        }
        frmTemplateResults->show();
        hide();
        frmTemplateResults->setWindowTitle(Qt_text(worksheet::Results_viewer_caption()));
        frmTemplateResults->Append_run({*outcome.result, context.comment_lines}, outcome.report_lines);
    });
}

void TfrmTemplate::btnclearDataClick()
{
    platform::Run_guarded([this] {
        for (QLineEdit* field : Fields()) field->clear();
        memoComments->clear();
        try {
            control_data::Delete(Data_file_path());
        } catch (const platform::EInOutError&) {
            // The file stays; its values come back at the next start.
        }
        txtInput1->setFocus();
    });
}

void TfrmTemplate::ExitBtnClick()
{
    platform::Run_guarded(platform_qt::Confirm_exit);
}

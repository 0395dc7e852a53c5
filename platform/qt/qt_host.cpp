#include "qt_host.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

#include "locale_separator.h"
#include "print_channel.h"

namespace platform_qt {

namespace {

// Our texts break their lines with a lone carriage return.
QString Display_text(const std::string& text)
{
    QString shown = QString::fromStdString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

// Room beside the caption in a title bar: the window icon and three buttons.
constexpr int Title_bar_extras = 160;

// A box sizes itself to its text, and a short one ("I/O error 2.") left its
// caption cut to "ta...n" in the title bar. Title bars draw in bold.
void Leave_room_for_caption(QMessageBox& box, const QString& caption)
{
    QFont title_font = box.font();
    title_font.setBold(true);
    const int width = QFontMetrics(title_font).horizontalAdvance(caption) + Title_bar_extras;
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
}

QMessageBox::StandardButton Show_box(QMessageBox::Icon icon, const QString& caption, const std::string& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton default_button)
{
    // No parent: application-modal and centred on the screen.
    QMessageBox box(icon, caption, Display_text(text), buttons);
    box.setTextFormat(Qt::PlainText); // "p < .05" is a number, not markup
    box.setDefaultButton(default_button);
    Leave_room_for_caption(box, caption);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

} // namespace

void Qt_host::Beep() { QApplication::beep(); }

void Qt_host::Warning(const std::string& text)
{
    Show_box(QMessageBox::Warning, QStringLiteral("Warning"), text, QMessageBox::Ok, QMessageBox::Ok);
}

bool Qt_host::Confirm(const std::string& text)
{
    return Show_box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No,
                    QMessageBox::Yes) == QMessageBox::Yes;
}

void Qt_host::Error_box(const std::string& text)
{
    Show_box(QMessageBox::Critical, QFileInfo(QCoreApplication::applicationFilePath()).fileName(), text,
             QMessageBox::Ok, QMessageBox::Ok);
}

char Qt_host::Decimal_separator() const { return platform::Environment_decimal_separator(); }

std::optional<std::string> Qt_host::Ask_save_file_name(const std::string& proposed_name)
{
    return Ask_save_file_name_of_type(proposed_name, "*.txt");
}

std::optional<std::string> Qt_host::Ask_save_file_name_of_type(const std::string& proposed_name,
                                                               const std::string& name_filter)
{
    QFileDialog dialog(nullptr);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QString::fromStdString(name_filter));
    // Confirmation before replacing stays on (Qt's default); no default
    // suffix, so a name typed without an extension stays as typed.
    dialog.setDefaultSuffix(QString());
    dialog.setSizeGripEnabled(true);
    const QFileInfo proposed(QString::fromStdString(proposed_name));
    const bool has_folder = proposed_name.find('/') != std::string::npos;
    dialog.setDirectory(has_folder ? proposed.absolutePath() : QDir::currentPath());
    dialog.selectFile(proposed.fileName());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty()) return std::nullopt;
    return chosen.first().toStdString();
}

void Qt_host::Information(const std::string& caption, const std::string& text)
{
    Show_box(QMessageBox::Information, QString::fromStdString(caption), text, QMessageBox::Ok, QMessageBox::Ok);
}

void Qt_host::Print_text(const std::string& text)
{
    Print_plain_text(text, QCoreApplication::applicationName().toStdString());
}

} // namespace platform_qt

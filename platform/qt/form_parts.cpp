#include "form_parts.h"

#include <QApplication>
#include <QPushButton>

#include "host.h"

namespace platform_qt {

QFont Form_font()
{
    QFont font = QApplication::font();
    font.setFamilies({"Liberation Sans", "Arial", font.family()});
    font.setPixelSize(Form_font_pixels);
    return font;
}

QFont Memo_font()
{
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(Memo_font_pixels);
    return font;
}

void Make_bold(QWidget* widget)
{
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

QFrame* Make_panel(QWidget* parent, const char* name, QRect place, QFrame::Shadow bevel)
{
    auto* panel = Place(new QFrame(parent), name, place);
    panel->setFrameStyle(QFrame::Panel | bevel);
    return panel;
}

QPushButton* Make_button(QWidget* parent, const char* name, const QString& caption, QRect place)
{
    auto* button = Place(new QPushButton(caption, parent), name, place);
    Make_bold(button);
    button->setAutoDefault(true);
    return button;
}

void Confirm_exit()
{
    if (platform::Current_host().Confirm(Exit_question)) QCoreApplication::quit();
}

} // namespace platform_qt

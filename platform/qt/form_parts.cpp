/*
 * Builds the fonts and controls both forms share and decides where a window first appears.
 * Available_area takes the test override when one is set, otherwise the screen's free area.
 * Placed_in centres the frame in that area and clamps it, and Place_in_available_area combines the
 * two, leaving the window where it is when the area is empty.
 */
#include "form_parts.h"

#include <QApplication>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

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

namespace {
// Stays in force until Simulate_available_area(std::nullopt) clears it.
std::optional<QRect> simulated_area;
}

QRect Available_area(const QWidget* window)
{
    if (simulated_area) return *simulated_area;
    if (const QScreen* screen = window->screen()) return screen->availableGeometry();
    // A window without a screen gets an empty rectangle, which makes Place_in_available_area leave
    // it in place.
    return {};
}

void Simulate_available_area(std::optional<QRect> area) { simulated_area = area; }

QPoint Placed_in(QSize frame_size, QRect area)
{
    const QPoint centred = area.center() - QPoint(frame_size.width() / 2, frame_size.height() / 2);
    // QRect::right() is left + width - 1, hence the + 1. max is applied last, so the area's left
    // edge wins: in a 1024-wide area starting at 0, a 1100-wide frame centres at -38, min gives
    // -76 and max gives 0.
    const int x = std::max(std::min(centred.x(), area.right() + 1 - frame_size.width()), area.left());
    const int y = std::max(std::min(centred.y(), area.bottom() + 1 - frame_size.height()), area.top());
    return {x, y};
}

void Place_in_available_area(QWidget* window)
{
    const QRect area = Available_area(window);
    if (area.isEmpty()) return;
    window->move(Placed_in(window->frameGeometry().size(), area));
}

void Confirm_exit()
{
    if (platform::Current_host().Confirm(Exit_question)) QCoreApplication::quit();
}

} // namespace platform_qt

#pragma once
// What the worksheet and the results viewer have in common: their fonts,
// their client width, how a control is named and placed, their panels and
// buttons, and the question that ends the program. Both windows are laid out
// in fixed pixels, so they make their controls here alike.

#include <QFont>
#include <QFrame>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

class QPushButton;
class QWidget;

namespace platform_qt {

// Both forms' client areas are this wide; their heights differ.
inline constexpr int Form_client_width = 792;
inline constexpr int Form_font_pixels = 13;
inline constexpr int Memo_font_pixels = 12;

// The system font of the two forms: 13 pixels high, in a face with the
// metrics their fixed positions and widths were laid out for, where one is
// installed. With the desktop's own face (often wider) captions of fixed
// width would be clipped.
QFont Form_font();
// The monospaced font of the memos: the worksheet's notes and the viewer's
// reports, whose columns must line up.
QFont Memo_font();

// Names the control (tests and the recorder find it by that name) and puts it
// at its fixed place within its parent.
template <class Widget>
Widget* Place(Widget* widget, const char* name, QRect place)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

// The control's own font, made bold.
void Make_bold(QWidget* widget);

// A framed panel with a raised or lowered bevel.
QFrame* Make_panel(QWidget* parent, const char* name, QRect place, QFrame::Shadow bevel);

// A bold button on which Enter clicks while it has the focus, as Space does;
// the window still has no default button.
QPushButton* Make_button(QWidget* parent, const char* name, const QString& caption, QRect place);

// ---- Where a window first appears

// The screen's area left free by the desktop's panels for window: the
// simulated one when set, otherwise that of the window's screen.
QRect Available_area(const QWidget* window);
// Tests simulate a screen (for example 1024 x 600 less a 40-pixel panel);
// nothing restores the real one.
void Simulate_available_area(std::optional<QRect> area);
// The top left corner of a frame of frame_size, centred in area and then
// moved into it; where the frame is larger than the area its top left
// corner stays inside, so that the title bar and the menu can be reached.
QPoint Placed_in(QSize frame_size, QRect area);
// Moves window (size fixed) to Placed_in its available area. Before the
// first showing the frame is not known and the window's own size stands for
// it; a window too tall for the area still gets its frame's top edge, and so
// the title bar, at the area's top.
void Place_in_available_area(QWidget* window);

// Both forms' "Ende" asks this before the program ends.
inline const std::string Exit_question = "Programm beenden?";
// Asks Exit_question through the platform host and ends the program on Yes.
void Confirm_exit();

} // namespace platform_qt

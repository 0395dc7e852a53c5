#pragma once
// What the worksheet and the results viewer have in common: their fonts,
// their client width, how a control is named and placed, their panels and
// buttons, and the question that ends the program. Both windows are laid out
// in fixed pixels, so they make their controls here alike.

#include <QFont>
#include <QFrame>
#include <QRect>
#include <QString>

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

// Both forms' "Ende" asks this before the program ends.
inline const std::string Exit_question = "Programm beenden?";
// Asks Exit_question through the platform host and ends the program on Yes.
void Confirm_exit();

} // namespace platform_qt

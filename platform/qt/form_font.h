#pragma once
// The system font of the two forms: 13 pixels high, in a face with the
// metrics their fixed positions and widths were laid out for, where one is
// installed. With the desktop's own face (often wider) captions of fixed
// width would be clipped.

#include <QApplication>
#include <QFont>

namespace platform_qt {

inline constexpr int Form_font_pixels = 13;

inline QFont Form_font()
{
    QFont font = QApplication::font();
    font.setFamilies({"Liberation Sans", "Arial", font.family()});
    font.setPixelSize(Form_font_pixels);
    return font;
}

} // namespace platform_qt

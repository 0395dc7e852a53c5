/*
 * Two application-wide event filters, each parented to the window it guards so it is destroyed
 * with it. The first drops mouse and key events for any widget of a window that is not visible.
 * The second watches presses everywhere: a press outside the window records its time and place,
 * Window_shown arms the check, and the first press inside the window then decides whether that
 * press and its release are dropped.
 */
#include "input_guards.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace platform_qt {

namespace {

bool Within(const QObject* watched, const QWidget* window)
{
    // window() gives the top-level widget, so every child control of the window counts as within
    // it.
    return watched->isWidgetType() && static_cast<const QWidget*>(watched)->window() == window;
}

} // namespace

Hidden_window_input_guard::Hidden_window_input_guard(QWidget* window) : QObject(window), window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool Hidden_window_input_guard::eventFilter(QObject* watched, QEvent* event)
{
    if (window->isVisible() || !Within(watched, window)) return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return true;
    default:
        return false;
    }
}

Double_click_guard::Double_click_guard(QWidget* window) : QObject(window), window(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool Double_click_guard::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    const bool press = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    // Only after this test is the event read as a QMouseEvent; other events and receivers that are
    // not widgets pass untouched.
    if ((!press && type != QEvent::MouseButtonRelease) || !watched->isWidgetType()) return false;
    const QPoint position = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (!Within(watched, window)) {
        if (press) {
            last_press_elsewhere.start();
            last_position = position;
            // A fresh press elsewhere cancels any armed or running swallow.
            pending = swallowing = false;
        }
        return false;
    }
    // The desktop delivers the second press as a double-click; the release
    // that ends it goes too.
    if (swallowing) {
        if (!press) swallowing = false;
        return true;
    }
    if (!press) return false;
    const auto* hints = QGuiApplication::styleHints();
    // With a 400 ms interval and a drag distance of 10, a press elsewhere at (100,100) followed
    // 250 ms after showing by a press inside at (104,103) has a Manhattan distance of 7 and is
    // swallowed.
    swallowing = pending && last_press_elsewhere.elapsed() < hints->mouseDoubleClickInterval() &&
                 (position - last_position).manhattanLength() <= hints->startDragDistance();
    // Disarmed at once, so only the first press inside the window after a showing is checked.
    pending = false;
    return swallowing;
}

} // namespace platform_qt

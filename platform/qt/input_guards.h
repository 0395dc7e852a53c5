#pragma once
// Event filters that keep input away from a window when the user cannot have
// meant it for that window. Each installs itself on the application and
// belongs to the window it guards.

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>

class QWidget;

namespace platform_qt {

// An analysis runs inside a click and holds the event loop for up to a few
// seconds; clicks and keys the desktop queued meanwhile arrive after it,
// addressed to the window although it is hidden by then. Delivered, they
// would act on controls the user can no longer see, so they are dropped.
class Hidden_window_input_guard : public QObject {
public:
    explicit Hidden_window_input_guard(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
};

// A window that opens under the pointer, in place of the one just clicked,
// would take the second click of a double-click begun on the other. A press
// on the window that completes such a double-click (within the desktop's
// double-click time and distance of a press elsewhere made before the window
// was shown) is dropped, with its release.
class Double_click_guard : public QObject {
public:
    explicit Double_click_guard(QWidget* window);

    // To be called whenever the window is shown by the program.
    void Window_shown() { pending = last_press_elsewhere.isValid(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window;
    QElapsedTimer last_press_elsewhere;
    QPoint last_position;
    bool pending = false;
    bool swallowing = false;
};

} // namespace platform_qt

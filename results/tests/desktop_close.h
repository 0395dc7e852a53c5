#pragma once
// The close request a desktop sends (Alt+F4, a window manager's close
// button), delivered to a window as Qt's platform plugins deliver it: a
// spontaneous close event. QWidget::close() cannot stand in, as the program's
// own closing is not spontaneous. The entry point is exported by Qt Gui, but
// its header ships only with Qt's private development files.

#include <QWidget>
#include <QWindow>

class QWindowSystemInterface {
public:
    class SynchronousDelivery;
    template <typename Delivery>
    static bool handleCloseEvent(QWindow* window);
};

namespace desktop_close {

// True when the window accepted the request.
inline bool Request_close(QWidget* window)
{
    return QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle());
}

} // namespace desktop_close

#include "application.h"

#include "run_time_errors.h"

namespace platform_qt {

namespace {
// A box that fails to show must not take the program down with it.
template <class Show>
void Show_safely(Show&& show)
{
    try {
        show();
    } catch (...) {
    }
}
} // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    // Forms guard their own handlers; this is the last net for whatever
    // escapes them (a throwing paint or key event, a slot of Qt's own).
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        Show_safely([&] { platform::Show_exception(e); });
    } catch (...) {
        Show_safely([] { platform::Show_unknown_exception(); });
    }
    return false;
}

} // namespace platform_qt

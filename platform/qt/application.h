#pragma once
// The application object. An exception that leaves an event handler ends
// only that handler: it is shown in the standard error box and the program
// goes on with the next event.

#include <QApplication>

namespace platform_qt {

class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform_qt

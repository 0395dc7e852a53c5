#pragma once
// The run-time failures that reach the user through the standard error box:
// file input/output and the printer. The messages are the fixed texts the
// user sees ("File access denied", "Disk full", "I/O error %d",
// "Invalid numeric input").

#include <exception>
#include <stdexcept>
#include <string>

namespace platform {

class EInOutError : public std::runtime_error {
public:
    EInOutError(int error_code, const std::string& message, int system_error = 0)
        : std::runtime_error(message), Error_code(error_code), System_error(system_error)
    {
    }
    int Error_code;
    // The errno value behind a failed file operation, or 0: the command line
    // words the fault itself, where the desktop shows the fixed text.
    int System_error;
};

// The error for a failed file operation, from the system's errno value:
// access and read-only failures read "File access denied", a full disk
// "Disk full", anything else "I/O error <errno>".
EInOutError File_error(int errno_value);
// A text that is not a number where a number is read from a file.
EInOutError Invalid_numeric_input();

class Printer_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of the standard error box: the message, ended with a full stop
// when it has none.
std::string Error_box_text(const std::string& message);

// Shows the exception in the standard error box of the current host; the
// program then goes on. Exceptions of unknown type get a generic message.
void Show_exception(const std::exception& e);
void Show_unknown_exception();

// Runs an event handler's body; an exception that leaves it is shown in the
// standard error box and the program goes on.
template <class Handler>
void Run_guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& e) {
        Show_exception(e);
    } catch (...) {
        Show_unknown_exception();
    }
}

} // namespace platform

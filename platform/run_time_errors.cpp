/*
 * Turns system errno values into the fixed file-error messages and shows any escaped exception in
 * the current host's error box. Access and read-only failures share code 5 and space failures code
 * 101; each keeps its errno in System_error.
 */
#include "run_time_errors.h"

#include <cerrno>

#include "host.h"

namespace platform {

// Codes as the run-time library numbers them, so that "I/O error %d" and the
// named messages never collide.
namespace {
constexpr int Access_denied_code = 5;
constexpr int Disk_full_code = 101;
constexpr int Invalid_numeric_code = 106;
} // namespace

EInOutError File_error(int errno_value)
{
    switch (errno_value) {
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
        return EInOutError(Access_denied_code, "File access denied", errno_value);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return EInOutError(Disk_full_code, "Disk full", errno_value);
    default:
        // The errno itself becomes both the code and the text, so a folder at the destination
        // reads "I/O error 21" in the writer's test.
        return EInOutError(errno_value, "I/O error " + std::to_string(errno_value), errno_value);
    }
}

EInOutError Invalid_numeric_input() { return EInOutError(Invalid_numeric_code, "Invalid numeric input"); }

std::string Error_box_text(const std::string& message)
{
    // "Disk full" becomes "Disk full.", while a message that already ends in a full stop is kept;
    // an empty message gives ".".
    if (!message.empty() && message.back() == '.') return message;
    return message + ".";
}

void Show_exception(const std::exception& e) { Current_host().Error_box(Error_box_text(e.what())); }

void Show_unknown_exception() { Current_host().Error_box(Error_box_text("Unknown exception")); }

} // namespace platform

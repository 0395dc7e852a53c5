/*
 * Implements the command-line platform host. Constructing one installs it as the platform's
 * current host and remembers the host it replaced; the destructor puts that one back, so hosts
 * have to end in the reverse order of their creation. Warnings and error boxes become single lines
 * on a per-thread list, which Take hands over.
 */
#include "message_host.h"

#include <utility>

#include "run_time_errors.h"

namespace series {

namespace {

std::vector<std::string>& Thread_messages()
{
    // One list per thread, shared by every Message_host used on that thread.
    thread_local std::vector<std::string> messages;
    return messages;
}

} // namespace

Message_host::Message_host(char decimal_separator)
    : separator(decimal_separator), previous(&platform::Current_host())
{
    platform::Install_host(this);
    // Clears only the constructing thread's list.
    Thread_messages().clear();
}

Message_host::~Message_host() { platform::Install_host(previous); }

void Message_host::Warning(const std::string& text) { Thread_messages().push_back(One_line(text)); }

void Message_host::Error_box(const std::string& text) { Thread_messages().push_back(One_line(text)); }

// There is no printer, so printing always throws.
void Message_host::Print_text(const std::string&) { throw platform::Printer_error("No printer"); }

// Swaps in an empty list, so each message is returned only once.
std::vector<std::string> Message_host::Take() { return std::exchange(Thread_messages(), {}); }

std::string One_line(const std::string& text)
{
    std::string line;
    size_t start = 0;
    // Splits at each \r or \n and trims spaces only, e.g. "a \r\n b" gives segments "a ", "" and "
    // b", joined as "a b".
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        size_t first = start;
        size_t last = end;
        while (first < last && text[first] == ' ') ++first;
        while (last > first && text[last - 1] == ' ') --last;
        if (last > first) {
            if (!line.empty()) line += ' ';
            line.append(text, first, last - first);
        }
        // After the last segment end is text.size(), so start passes it and the loop ends.
        start = end + 1;
    }
    return line;
}

} // namespace series

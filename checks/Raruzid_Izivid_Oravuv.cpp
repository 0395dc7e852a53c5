// The report's input-listing line and the executable's folder.

#include "Raruzid_Izivid_Oravuv.h"

#include <unistd.h>

#include <vector>

namespace Raruzid_Izivid_Oravuv {

std::string Input_listing_line(const std::string& caption, const std::string& text)
{
    size_t first = caption.find_first_not_of(' ');
    size_t last = caption.find_last_not_of(' ');
    std::string trimmed = first == std::string::npos ? std::string() : caption.substr(first, last - first + 1);
    size_t colon = trimmed.rfind(':');
    if (colon != std::string::npos) trimmed.erase(colon);
    return " " + trimmed + "= " + text;
}

std::string Executable_folder()
{
    // The kernel names the running executable in /proc/self/exe; its target
    // can be longer than any fixed buffer, so grow until it fits.
    std::vector<char> buffer(256);
    while (buffer.size() <= (1u << 20)) {
        ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return {};
        if (static_cast<size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<size_t>(length));
            size_t slash = path.rfind('/');
            if (slash == std::string::npos) return {};
            return path.substr(0, slash);
        }
        buffer.resize(buffer.size() * 2);
    }
    return {};
}

} // namespace Raruzid_Izivid_Oravuv

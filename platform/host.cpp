/*
 * Holds the process-wide Host. Current_host returns the one last installed, or, when none is
 * installed or nullptr was installed, a silent host that ignores messages, declines confirmations
 * and save prompts, and reports '.' as its separator.
 */
#include "host.h"

namespace platform {
namespace {

class Silent_host final : public Host {
public:
    void Beep() override {}
    void Warning(const std::string&) override {}
    bool Confirm(const std::string&) override { return false; }
    void Error_box(const std::string&) override {}
    char Decimal_separator() const override { return '.'; }
    std::optional<std::string> Ask_save_file_name(const std::string&) override { return std::nullopt; }
    void Print_text(const std::string&) override {}
};

Silent_host silent_host;
Host* installed_host = nullptr;

} // namespace

Host& Current_host() { return installed_host ? *installed_host : silent_host; }

void Install_host(Host* host) { installed_host = host; }

} // namespace platform

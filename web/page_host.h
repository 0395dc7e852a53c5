#pragma once
// The platform host of the browser page: no dialogs, so every warning, error
// box and beep of a call is collected in order for the page to show beside
// its fields, and the decimal separator is the one the page chose from the
// browser's language. Questions are answered No; there is no printer or
// save dialog behind the seam (the page prints and downloads by itself).

#include <string>
#include <vector>

#include "host.h"

namespace web {

struct Page_message {
    enum class Kind { beep, warning, error };
    Kind kind;
    std::string text; // lines separated by "\r", as the desktop's boxes take them
};

class Page_host final : public platform::Host {
public:
    // Installs itself for its lifetime; numbers use separator.
    explicit Page_host(char separator);
    ~Page_host() override;
    Page_host(const Page_host&) = delete;
    Page_host& operator=(const Page_host&) = delete;

    void Beep() override { messages.push_back({Page_message::Kind::beep, {}}); }
    void Warning(const std::string& text) override { messages.push_back({Page_message::Kind::warning, text}); }
    bool Confirm(const std::string&) override { return false; }
    void Error_box(const std::string& text) override { messages.push_back({Page_message::Kind::error, text}); }
    char Decimal_separator() const override { return separator; }
    std::optional<std::string> Ask_save_file_name(const std::string&) override { return std::nullopt; }
    void Print_text(const std::string&) override;

    const std::vector<Page_message>& Messages() const { return messages; }

private:
    char separator;
    std::vector<Page_message> messages;
    platform::Host* previous;
};

} // namespace web

#pragma once
// The platform host of the command-line program: no windows, so the checks'
// warnings are collected as one-line texts for the caller to report, and the
// decimal separator is the one the locale gave at start-up.

#include <string>
#include <vector>

#include "host.h"

namespace series {

class Message_host final : public platform::Host {
public:
    // Installs itself for its lifetime.
    explicit Message_host(char decimal_separator);
    ~Message_host() override;
    Message_host(const Message_host&) = delete;
    Message_host& operator=(const Message_host&) = delete;

    void Beep() override {}
    void Warning(const std::string& text) override;
    bool Confirm(const std::string&) override { return false; }
    void Error_box(const std::string& text) override;
    char Decimal_separator() const override { return separator; }
    std::optional<std::string> Ask_save_file_name(const std::string&) override { return std::nullopt; }
    void Print_text(const std::string& text) override;

    // The messages of the calling thread since its last Take, oldest first,
    // and forgets them. Each thread collects its own, so that rows computed
    // at once keep their warnings apart.
    std::vector<std::string> Take();

private:
    char separator;
    platform::Host* previous;
};

// A message's lines (separated by "\r") as one line: the non-empty lines,
// trimmed, joined by a blank.
std::string One_line(const std::string& text);

} // namespace series

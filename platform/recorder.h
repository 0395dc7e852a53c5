#pragma once
// A Host for tests: records every message, beep, save dialog and print job in
// the order the user would have met them, and answers questions from a script.

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host.h"

namespace platform {

struct Recorded_event {
    enum class Kind { Beep, Warning, Confirm, Error_box, Save_dialog, Print, Information };
    Kind kind;
    // message text, proposed file name, or printed text; an information box
    // records its caption, a line feed and its text
    std::string text;

    bool operator==(const Recorded_event&) const = default;
};

class Recorder final : public Host {
public:
    // Installs itself for its lifetime, with sep as the decimal separator.
    explicit Recorder(char sep = '.');
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    void Beep() override;
    void Warning(const std::string& text) override;
    bool Confirm(const std::string& text) override;
    void Error_box(const std::string& text) override;
    char Decimal_separator() const override { return separator; }
    std::optional<std::string> Ask_save_file_name(const std::string& proposed_name) override;
    void Print_text(const std::string& text) override;
    void Information(const std::string& caption, const std::string& text) override;

    // Scripted answers, used in order; an empty script answers No / Cancel.
    std::deque<bool> confirm_answers;
    std::deque<std::optional<std::string>> save_answers;
    // When set, Print_text throws Printer_error with this message.
    std::optional<std::string> printer_failure;

    char separator;
    std::vector<Recorded_event> events;

    // The texts of the recorded events of one kind, in order.
    std::vector<std::string> Texts(Recorded_event::Kind kind) const;
    int Count(Recorded_event::Kind kind) const;
    void Clear() { events.clear(); }

private:
    Host* previous;
};

} // namespace platform

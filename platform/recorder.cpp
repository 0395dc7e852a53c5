/*
 * Each Host call appends one event in call order. The constructor saves the host that Current_host
 * returns and installs this Recorder, and the destructor reinstalls the saved one, so nested
 * Recorders restore correctly only when destroyed in reverse order of creation. Confirm and
 * Ask_save_file_name record first and then take the front of their scripted queues, while Texts
 * and Count filter the events by kind.
 */
#include "recorder.h"

#include "run_time_errors.h"

namespace platform {

Recorder::Recorder(char sep) : separator(sep), previous(&Current_host()) { Install_host(this); }

Recorder::~Recorder() { Install_host(previous); }

void Recorder::Beep() { events.push_back({Recorded_event::Kind::Beep, {}}); }

void Recorder::Warning(const std::string& text) { events.push_back({Recorded_event::Kind::Warning, text}); }

bool Recorder::Confirm(const std::string& text)
{
    events.push_back({Recorded_event::Kind::Confirm, text});
    // The question is recorded before the script is read, so an unscripted Confirm still appears
    // in Texts(Confirm) and answers No.
    if (confirm_answers.empty()) return false;
    bool answer = confirm_answers.front();
    confirm_answers.pop_front();
    return answer;
}

void Recorder::Error_box(const std::string& text) { events.push_back({Recorded_event::Kind::Error_box, text}); }

std::optional<std::string> Recorder::Ask_save_file_name(const std::string& proposed_name)
{
    events.push_back({Recorded_event::Kind::Save_dialog, proposed_name});
    if (save_answers.empty()) return std::nullopt;
    auto answer = save_answers.front();
    save_answers.pop_front();
    return answer;
}

void Recorder::Information(const std::string& caption, const std::string& text)
{
    events.push_back({Recorded_event::Kind::Information, caption + "\n" + text});
}

void Recorder::Print_text(const std::string& text)
{
    // Throws before recording, so a failed print leaves no Print event behind.
    if (printer_failure) throw Printer_error(*printer_failure);
    events.push_back({Recorded_event::Kind::Print, text});
}

std::vector<std::string> Recorder::Texts(Recorded_event::Kind kind) const
{
    std::vector<std::string> texts;
    for (const auto& e : events)
        if (e.kind == kind) texts.push_back(e.text);
    return texts;
}

int Recorder::Count(Recorded_event::Kind kind) const { return static_cast<int>(Texts(kind).size()); }

} // namespace platform

#pragma once
// The seam between the program and the desktop: every message the user sees,
// the beep, the decimal separator, the save dialog and the printer go through
// the one Host installed at start-up. The program backs it with Qt
// (platform/qt); tests back it with a Recorder and read back what the user
// would have seen.

#include <optional>
#include <string>

namespace platform {

class Host {
public:
    virtual ~Host() = default;

    // The system's default beep.
    virtual void Beep() = 0;
    // Modal warning: warning icon, caption "Warning", one OK button. Line
    // breaks inside text are single carriage returns ("\r").
    virtual void Warning(const std::string& text) = 0;
    // Modal confirmation with Yes and No; true for Yes.
    virtual bool Confirm(const std::string& text) = 0;
    // The application's standard error box: error icon, the executable's
    // file name as caption. text is already ended with a full stop.
    virtual void Error_box(const std::string& text) = 0;
    // The decimal separator of the user's regional settings.
    virtual char Decimal_separator() const = 0;
    // The save-file dialog; proposed_name is the file name it offers. Gives
    // the chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> Ask_save_file_name(const std::string& proposed_name) = 0;
    // The same for a file of another type than the reports' text:
    // name_filter is the dialog's filter ("*.pdf"). A host that keeps no
    // filters asks as above.
    virtual std::optional<std::string> Ask_save_file_name_of_type(const std::string& proposed_name,
                                                                  const std::string& name_filter)
    {
        (void)name_filter;
        return Ask_save_file_name(proposed_name);
    }
    // Modal information box with caption, an information icon and OK (the
    // program's "Über Talvern"). A host that shows no boxes ignores it.
    virtual void Information(const std::string& caption, const std::string& text)
    {
        (void)caption;
        (void)text;
    }
    // Prints text on the default printer through the plain-text channel.
    // Throws Printer_error when no usable printer is there.
    virtual void Print_text(const std::string& text) = 0;
};

// The host installed for the process. Until one is installed, a silent host
// answers (no beep, No to every question, a point as decimal separator).
Host& Current_host();
// Installs host (not owned); nullptr puts the silent host back.
void Install_host(Host* host);

} // namespace platform

#pragma once
// The program's Host: Qt's standard message boxes, file dialog, beep, the
// system locale and the plain-text print channel.

#include "host.h"

namespace platform_qt {

class Qt_host final : public platform::Host {
public:
    void Beep() override;
    // Warning icon, caption "Warning", OK.
    void Warning(const std::string& text) override;
    // Question icon, caption "Confirm", Yes (the default) and No; closing the
    // box or Escape answers No.
    bool Confirm(const std::string& text) override;
    // Error icon, the executable's file name as caption, OK.
    void Error_box(const std::string& text) override;
    // The environment's numeric locale under the rule both programs share
    // (locale_separator.h).
    char Decimal_separator() const override;
    // Proposes proposed_name; opens in its folder when it has one, otherwise
    // in the current folder.
    std::optional<std::string> Ask_save_file_name(const std::string& proposed_name) override;
    std::optional<std::string> Ask_save_file_name_of_type(const std::string& proposed_name,
                                                          const std::string& name_filter) override;
    void Print_text(const std::string& text) override;
    // Information icon, caption, OK.
    void Information(const std::string& caption, const std::string& text) override;
};

} // namespace platform_qt

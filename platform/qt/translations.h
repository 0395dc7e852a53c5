#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog, the print
// dialog) in the user's language: the toolkit's translations installed with
// it (Debian: qt6-translations-l10n) are loaded for the system locale. Our
// own captions and messages are German already and are not translated.

class QCoreApplication;

namespace platform_qt {

// Installs the toolkit's translations for the system locale's languages on
// application. Gives false when none were found (the dialogs stay English);
// that is no error.
bool Load_toolkit_translations(QCoreApplication& application);

} // namespace platform_qt

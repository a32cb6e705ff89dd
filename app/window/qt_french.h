#pragma once

class QCoreApplication;

namespace silences {

// Has Qt's own texts (a line editor's menu, the file dialogs, the standard buttons) speak
// French like the rest of the program, whatever the system's language: Qt's French catalogue
// is read from the program's "translations" folder (the Windows package) or from Qt's
// (Debian's qt6-translations-l10n). Returns false, leaving Qt's English, when neither has it.
bool speak_qt_in_french(QCoreApplication& application);

} // namespace silences

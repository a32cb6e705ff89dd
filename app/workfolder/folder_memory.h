#pragma once

#include <filesystem>
#include <optional>

namespace silences {

// The work folder chosen last with "Choisir un dossier…", kept in the user's settings
// (QSettings of the application's organisation and name) for the next start without an
// argument. No value when none was chosen. Needs the QCoreApplication; UI thread.
std::optional<std::filesystem::path> remembered_work_folder();
void remember_work_folder(const std::filesystem::path& folder);

} // namespace silences

#pragma once

#include "app/log_line.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// The work folder found at start, and the lines that tell the user how it was found.
struct WorkFolder {
  std::filesystem::path folder;
  std::vector<LogLine> notes;
};

// The work folder at start:
// - the folder named by the program's first argument (`argument`, absolute), or the folder of
//   the file that it names (a recording dropped onto the program's icon); an argument that names
//   nothing is reported and passed over;
// - else the program's folder when it holds an act;
// - else its parent when that holds an act: the subfolder that Windows' "Extraire tout" makes
//   of the zip;
// - else the folder chosen last with "Choisir un dossier…" (`remembered`), when it still exists;
//   one that has gone (a network drive or a USB stick no longer there) is reported;
// - else the program's folder, which holds no act: the window then offers the choice.
// Reads the folders; any thread.
WorkFolder find_work_folder(const std::optional<std::filesystem::path>& argument,
                            const std::filesystem::path& program_dir,
                            const std::optional<std::filesystem::path>& remembered);

// How a Windows path text begins: a network share ("\\serveur\partage\…"), a verbatim path
// ("\\?\C:\…", "\\?\UNC\…"), a drive letter ("C:\…", or "C:…" relative to that drive's
// folder), a root without a drive ("\…"), or nothing of these (relative). Either slash counts.
enum class WindowsPathForm { Share, Verbatim, Drive, Rooted, Relative };
WindowsPathForm windows_path_form(std::u16string_view text);

// A folder given by the user (the argument, the remembered or the chosen folder) as the program
// uses it: made absolute against the current folder, except on Windows a network share or a
// verbatim path, which are already whole and which std::filesystem::absolute would rewrite
// against the current drive.
std::filesystem::path absolute_folder(const std::filesystem::path& folder);

// A folder as the user reads it in the log console: its full path in the platform's own form.
std::string shown_folder(const std::filesystem::path& folder);

} // namespace silences

#pragma once

#include "app/log_line.h"

#include <filesystem>
#include <optional>
#include <string>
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
// - else the program's folder, which holds no act: the window then offers the choice.
// Reads the folders; any thread.
WorkFolder find_work_folder(const std::optional<std::filesystem::path>& argument,
                            const std::filesystem::path& program_dir,
                            const std::optional<std::filesystem::path>& remembered);

// A folder as the user reads it in the log console: its full path in the platform's own form.
std::string shown_folder(const std::filesystem::path& folder);

} // namespace silences

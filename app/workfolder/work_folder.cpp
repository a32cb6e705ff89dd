#include "app/workfolder/work_folder.h"

#include "app/workfolder/act_discovery.h"
#include "ranges/files/path_text.h"

#include <system_error>

namespace silences {
namespace fs = std::filesystem;

namespace {

bool is_folder(const fs::path& path) {
  std::error_code ignored;
  return fs::is_directory(path, ignored);
}

bool holds_acts(const fs::path& folder) {
  return !discover_acts(folder).empty();
}

// The folder that the argument stands for, when it names a folder or a file.
std::optional<fs::path> folder_of_argument(const fs::path& argument) {
  std::error_code ignored;
  const fs::file_status status = fs::status(argument, ignored);
  if (fs::is_directory(status)) {
    return argument;
  }
  if (fs::exists(status)) {
    return argument.parent_path();
  }
  return std::nullopt;
}

} // namespace

std::string shown_folder(const fs::path& folder) {
  std::error_code ignored;
  return utf8_of(fs::absolute(folder, ignored).make_preferred());
}

WorkFolder find_work_folder(const std::optional<fs::path>& argument, const fs::path& program_dir,
                            const std::optional<fs::path>& remembered) {
  WorkFolder found;
  if (argument) {
    if (std::optional<fs::path> folder = folder_of_argument(*argument)) {
      found.folder = std::move(*folder);
      return found;
    }
    found.notes.push_back({"Dossier introuvable : " + shown_folder(*argument), LogTone::Error});
  }
  const fs::path parent = program_dir.parent_path();
  if (holds_acts(program_dir)) {
    found.folder = program_dir;
  } else if (!parent.empty() && parent != program_dir && holds_acts(parent)) {
    found.folder = parent;
    found.notes.push_back({"Aucun acte dans le dossier du programme : dossier parent utilisé, " +
                           shown_folder(parent)});
  } else if (remembered && is_folder(*remembered)) {
    found.folder = *remembered;
    found.notes.push_back({"Dossier choisi précédemment : " + shown_folder(*remembered)});
  } else {
    found.folder = program_dir;
  }
  return found;
}

} // namespace silences

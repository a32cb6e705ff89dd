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

bool is_separator(char16_t c) {
  return c == u'\\' || c == u'/';
}

} // namespace

WindowsPathForm windows_path_form(std::u16string_view text) {
  if (text.size() >= 2 && is_separator(text[0]) && is_separator(text[1])) {
    const bool verbatim =
        text.size() >= 4 && (text[2] == u'?' || text[2] == u'.') && is_separator(text[3]);
    return verbatim ? WindowsPathForm::Verbatim : WindowsPathForm::Share;
  }
  if (!text.empty() && is_separator(text[0])) {
    return WindowsPathForm::Rooted;
  }
  const bool letter = !text.empty() && ((text[0] >= u'A' && text[0] <= u'Z') ||
                                        (text[0] >= u'a' && text[0] <= u'z'));
  if (letter && text.size() >= 2 && text[1] == u':') {
    return WindowsPathForm::Drive;
  }
  return WindowsPathForm::Relative;
}

fs::path absolute_folder(const fs::path& folder) {
#ifdef _WIN32
  const WindowsPathForm form = windows_path_form(folder.u16string());
  if (form == WindowsPathForm::Share || form == WindowsPathForm::Verbatim) {
    return folder;
  }
#endif
  std::error_code ignored;
  fs::path absolute = fs::absolute(folder, ignored);
  return absolute.empty() ? folder : absolute;
}

std::string shown_folder(const fs::path& folder) {
  return utf8_of(absolute_folder(folder).make_preferred());
}

WorkFolder find_work_folder(const std::optional<fs::path>& argument, const fs::path& program_dir,
                            const std::optional<fs::path>& remembered) {
  WorkFolder found;
  if (argument) {
    if (std::optional<fs::path> folder = folder_of_argument(absolute_folder(*argument))) {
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
    found.folder = absolute_folder(*remembered);
    found.notes.push_back({"Dossier choisi précédemment : " + shown_folder(*remembered)});
  } else {
    if (remembered) {
      found.notes.push_back(
          error_line("Dossier choisi précédemment introuvable : " + shown_folder(*remembered)));
    }
    found.folder = program_dir;
  }
  return found;
}

} // namespace silences

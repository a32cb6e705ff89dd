#include "app/workfolder/act_discovery.h"

#include "media/recording_files.h"
#include "ranges/files/path_text.h"
#include "ranges/side_file.h"

#ifdef _WIN32
#include <QDirIterator>
#endif

#include <algorithm>
#include <string_view>
#include <system_error>

namespace silences {
namespace {

#ifdef _WIN32
constexpr bool kIgnoreCase = true;
#else
constexpr bool kIgnoreCase = false;
#endif

// Folds ASCII letters when the platform's file names ignore case; UTF-8 bytes compare in
// code-point order, so folded or not, byte order is code-point order.
std::string folded(std::string_view text) {
  std::string out(text);
  if (kIgnoreCase) {
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
      return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
  }
  return out;
}

bool matches(const std::string& name, std::string_view ext) {
  const std::string key = folded(name);
  return key.size() >= 5 + ext.size() && key.starts_with("acte") && key.ends_with(ext) &&
         key[key.size() - ext.size() - 1] == '.';
}

} // namespace

std::vector<std::string> act_names(const std::vector<std::string>& file_names) {
  std::vector<std::string> acts;
  // The selector lists the names of the least preferred kind first.
  for (auto kind = RECORDING_EXTENSIONS.rbegin(); kind != RECORDING_EXTENSIONS.rend(); ++kind) {
    const std::string_view ext = *kind;
    std::vector<std::string> found;
    std::copy_if(file_names.begin(), file_names.end(), std::back_inserter(found),
                 [ext](const std::string& name) { return matches(name, ext); });
    std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
      return folded(a) < folded(b);
    });
    for (const std::string& name : found) {
      std::string stem = name.substr(0, name.size() - ext.size() - 1);
      if (is_side_file_act(folded(stem))) {
        continue;
      }
      if (std::find(acts.begin(), acts.end(), stem) == acts.end()) {
        acts.push_back(std::move(stem));
      }
    }
  }
  return acts;
}

#ifdef _WIN32

// Qt lists the folder: it reaches paths past 260 characters, which the C runtime's directory
// listing under std::filesystem refuses whatever the program's manifest says.
std::vector<std::string> discover_acts(const std::filesystem::path& work_dir) {
  std::vector<std::string> names;
  QDirIterator it(QString::fromStdU16String(work_dir.u16string()),
                  QDir::Files | QDir::Hidden | QDir::System);
  while (it.hasNext()) {
    names.push_back(it.nextFileInfo().fileName().toStdString());
  }
  return act_names(names);
}

#else

std::vector<std::string> discover_acts(const std::filesystem::path& work_dir) {
  std::vector<std::string> names;
  std::error_code ec;
  std::filesystem::directory_iterator it(work_dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::error_code file_ec;
    if (it->is_regular_file(file_ec)) {
      names.push_back(utf8_of(it->path().filename()));
    }
  }
  return act_names(names);
}

#endif

} // namespace silences

#include "app/workfolder/folder_memory.h"

#include <QSettings>
#include <QString>

namespace silences {
namespace {

constexpr const char* kKey = "dossier_de_travail";

} // namespace

std::optional<std::filesystem::path> remembered_work_folder() {
  const QString folder = QSettings().value(QString::fromLatin1(kKey)).toString();
  if (folder.isEmpty()) {
    return std::nullopt;
  }
  return std::filesystem::path(folder.toStdU16String());
}

void remember_work_folder(const std::filesystem::path& folder) {
  QSettings settings;
  settings.setValue(QString::fromLatin1(kKey), QString::fromStdU16String(folder.u16string()));
  settings.sync();
}

} // namespace silences

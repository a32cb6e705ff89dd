#include "app/gui.h"
#include "app/workfolder/folder_memory.h"
#include "app/workfolder/work_folder.h"

#include <QFileDialog>
#include <QString>

namespace silences {

void App::_choose_work_folder() {
  const QString chosen = QFileDialog::getExistingDirectory(
      this, QStringLiteral("Choisir le dossier des enregistrements"),
      QString::fromStdU16String(WORK_DIR.u16string()));
  if (chosen.isEmpty()) {
    return;
  }
  WORK_DIR = absolute_folder(std::filesystem::path(chosen.toStdU16String()).make_preferred());
  remember_work_folder(WORK_DIR);
  _log("Dossier de travail : " + shown_folder(WORK_DIR));
  _apply_window_icon();
  _refresh_actes();
}

} // namespace silences

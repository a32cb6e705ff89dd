#include "app/window/disk_change_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace silences {

DiskChangeAnswer ask_disk_change(QWidget* parent, const QString& file) {
  QMessageBox box(
      QMessageBox::Warning, QStringLiteral("Fichier modifié sur le disque"),
      QStringLiteral("%1 a été modifié par un autre programme depuis son ouverture.").arg(file),
      QMessageBox::NoButton, parent);
  QPushButton* reload = box.addButton(QStringLiteral("Recharger"), QMessageBox::ResetRole);
  QPushButton* overwrite = box.addButton(QStringLiteral("Écraser"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
  reload->setObjectName(QStringLiteral("btn_disk_reload"));
  overwrite->setObjectName(QStringLiteral("btn_disk_overwrite"));
  cancel->setObjectName(QStringLiteral("btn_disk_cancel"));
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel); // also what closing the box through the window manager gives
  box.exec();
  if (box.clickedButton() == reload) {
    return DiskChangeAnswer::Reload;
  }
  if (box.clickedButton() == overwrite) {
    return DiskChangeAnswer::Overwrite;
  }
  return DiskChangeAnswer::Cancel;
}

} // namespace silences

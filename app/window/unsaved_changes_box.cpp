#include "app/window/unsaved_changes_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace silences {

UnsavedAnswer ask_unsaved_changes(QWidget* parent, const QString& act) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Modifications non sauvegardées"),
                  QStringLiteral("Les plages de silence de %1 ont été modifiées.\n"
                                 "Voulez-vous les sauvegarder ?")
                      .arg(act),
                  QMessageBox::NoButton, parent);
  QPushButton* save = box.addButton(QStringLiteral("Sauvegarder"), QMessageBox::AcceptRole);
  QPushButton* discard =
      box.addButton(QStringLiteral("Ne pas sauvegarder"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("Annuler"), QMessageBox::RejectRole);
  save->setObjectName(QStringLiteral("btn_unsaved_save"));
  discard->setObjectName(QStringLiteral("btn_unsaved_discard"));
  cancel->setObjectName(QStringLiteral("btn_unsaved_cancel"));
  box.setDefaultButton(save);
  box.setEscapeButton(cancel); // also what closing the box through the window manager gives
  box.exec();
  if (box.clickedButton() == save) {
    return UnsavedAnswer::Save;
  }
  if (box.clickedButton() == discard) {
    return UnsavedAnswer::Discard;
  }
  return UnsavedAnswer::Cancel;
}

} // namespace silences

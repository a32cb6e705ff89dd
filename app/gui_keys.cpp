#include "app/gui.h"

#include <QAction>
#include <QPushButton>
#include <QShortcut>
#include <QUndoStack>

namespace silences {

void App::_build_shortcuts() {
  // Window-level keys act wherever the focus is. Buttons never take the focus, so a key never
  // presses again a button that was clicked before.
  for (QPushButton* button : findChildren<QPushButton*>()) {
    button->setFocusPolicy(Qt::NoFocus);
  }

  auto* play = new QShortcut(QKeySequence(Qt::Key_Space), this);
  play->setAutoRepeat(false); // holding the bar must not toggle playback on and off
  connect(play, &QShortcut::activated, this, &App::_play_pause);
  btn_play->setToolTip(QStringLiteral("Lecture / pause (Espace)"));

  auto* preview = new QShortcut(QKeySequence(Qt::Key_M), this);
  preview->setAutoRepeat(false);
  connect(preview, &QShortcut::activated, btn_preview, &QPushButton::toggle);
  btn_preview->setToolTip(QStringLiteral("Aperçu : lecture muette sur les plages (M)"));

  connect(new QShortcut(QKeySequence(Qt::Key_Delete), this), &QShortcut::activated, this,
          &App::_remove_timestamp);
  btn_remove->setToolTip(QStringLiteral("Supprimer la plage choisie (Suppr)"));

  connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
          [this] { _save_json(); });
  btn_save->setToolTip(QStringLiteral("Sauvegarder les pauses (Ctrl+S)"));

  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), this),
          &QShortcut::activated, btn_generate_all, &QPushButton::click);
  btn_generate_all->setToolTip(QStringLiteral("Générer tous les actes (Ctrl+Maj+G)"));

  QAction* undo = _undo_stack->createUndoAction(this, QStringLiteral("Annuler"));
  undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  QAction* redo = _undo_stack->createRedoAction(this, QStringLiteral("Rétablir"));
  redo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  addAction(undo);
  addAction(redo);
}

} // namespace silences

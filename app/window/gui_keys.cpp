#include "app/gui.h"

#include <QAction>
#include <QLabel>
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
  connect(play, &QShortcut::activated, this, [this] {
    if (btn_play->isEnabled()) {
      _play_pause();
    }
  });
  btn_play->setToolTip(QStringLiteral("Lecture / pause (Espace)"));

  // Single letters that no text field or list needs (the lines start with digits), each held
  // down acting once.
  const auto key = [this](Qt::Key letter, auto slot) {
    auto* shortcut = new QShortcut(QKeySequence(letter), this);
    shortcut->setAutoRepeat(false);
    connect(shortcut, &QShortcut::activated, this, slot);
  };
  key(Qt::Key_M, [this] { btn_preview->toggle(); });
  btn_preview->setToolTip(QStringLiteral("Aperçu : lecture muette sur les plages (M)"));
  key(Qt::Key_A, [this] {
    if (btn_add->isEnabled()) {
      _add_timestamp();
    }
  });
  btn_add->setToolTip(QStringLiteral("Ajouter la plage du curseur au trait rouge (A)"));
  key(Qt::Key_S, [this] {
    if (btn_stop->isEnabled()) {
      _stop_playback();
    }
  });
  btn_stop->setToolTip(QStringLiteral("Arrêter la lecture et revenir au début (S)"));
  key(Qt::Key_C, [this] { _marker_to_playback(); });
  lbl_cursor_ts->setToolTip(QStringLiteral("Poser le curseur sur le trait rouge : touche C"));
  key(Qt::Key_P, [this] { _play_range(); });
  btn_play_range->setToolTip(
      QStringLiteral("Écouter la plage choisie, de 2 s avant à 2 s après (P)"));
  key(Qt::Key_Z, [this] { _zoom_to_range(); });
  _build_nudge_keys();
  _build_play_from_keys();
  key(Qt::Key_V, [this] { btn_spectrogram->toggle(); });
  btn_spectrogram->setToolTip(QStringLiteral("Afficher le spectrogramme sous la forme d'onde (V)"));
  key(Qt::Key_N, [this] { _next_proposal(); });
  auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_N), this);
  previous->setAutoRepeat(false);
  connect(previous, &QShortcut::activated, this, &App::_previous_proposal);
  key(Qt::Key_Y, [this] { _accept_proposal(); });
  btn_accept_proposal->setToolTip(QStringLiteral("Accepter la proposition (Y)"));
  key(Qt::Key_X, [this] { _reject_proposal(); });
  btn_reject_proposal->setToolTip(QStringLiteral("Rejeter la proposition (X)"));
  btn_accept_all_proposals->setToolTip(
      QStringLiteral("Ajouter toutes les propositions de l'acte comme plages"));

  // Échap ends a range drag without a change; it is live only then, so that it never takes the
  // key from the list's editor or a dialog.
  _cancel_drag_key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  _cancel_drag_key->setEnabled(false);
  connect(_cancel_drag_key, &QShortcut::activated, this, &App::_cancel_range_drag);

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

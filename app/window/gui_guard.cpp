#include "app/gui.h"
#include "app/window/unsaved_changes_box.h"
#include "app/window/window_place.h"

#include <QCloseEvent>
#include <QComboBox>

namespace silences {

bool App::_settle_unsaved_changes() {
  if (!_ranges_changed()) {
    return true;
  }
  switch (ask_unsaved_changes(this, QString::fromStdString(acte_var()))) {
  case UnsavedAnswer::Save:
    return _save_json(); // a failed save has shown its error box: the user stays
  case UnsavedAnswer::Discard:
    return true;
  case UnsavedAnswer::Cancel:
    return false;
  }
  return false;
}

void App::_on_act_chosen(int index) {
  // The selector already shows the chosen entry, while the list still holds the ranges of the
  // act shown before: show that act again while asking, so that a save goes to its file and
  // a refusal leaves everything as it was.
  acte_combo->setCurrentIndex(_ranges_act_index);
  if (!_settle_unsaved_changes()) {
    return;
  }
  acte_combo->setCurrentIndex(index);
  _load_json();
}

void App::closeEvent(QCloseEvent* event) {
  if (_settle_unsaved_changes()) {
    remember_window_place(*this);
    event->accept();
  } else {
    event->ignore();
  }
}

} // namespace silences

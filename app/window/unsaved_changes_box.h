#pragma once

#include <QString>

class QWidget;

namespace silences {

// What the user answered to "Modifications non sauvegardées".
enum class UnsavedAnswer { Save, Discard, Cancel };

// The modal question asked before unsaved ranges of `act` would be thrown away, with the
// buttons "Sauvegarder", "Ne pas sauvegarder" and "Annuler" (objectNames btn_unsaved_save,
// btn_unsaved_discard, btn_unsaved_cancel). Escape and closing the box answer Cancel. Runs a
// nested event loop on the UI thread until the box is answered.
UnsavedAnswer ask_unsaved_changes(QWidget* parent, const QString& act);

} // namespace silences

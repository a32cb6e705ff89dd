#pragma once

#include <QString>

class QWidget;

namespace silences {

// What the user answered to "Fichier modifié sur le disque".
enum class DiskChangeAnswer { Reload, Overwrite, Cancel };

// The modal question asked before a save would replace a ranges file that another program has
// changed since the window read or wrote it: "{file} a été modifié par un autre programme
// depuis son ouverture." with the buttons "Recharger", "Écraser" and "Annuler" (objectNames
// btn_disk_reload, btn_disk_overwrite, btn_disk_cancel). Escape and closing the box answer
// Cancel. Runs a nested event loop on the UI thread until the box is answered.
DiskChangeAnswer ask_disk_change(QWidget* parent, const QString& file);

} // namespace silences

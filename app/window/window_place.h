#pragma once

#include <QWidget>
#include <optional>

namespace silences {

// The window's size and place at its last close, kept in the user's settings (QSettings of the
// application's organisation and name) for the next start. UI thread.
void remember_window_place(const QWidget& window);
// Puts the window back where it was at its last close, made to fit the screen that holds its
// top left corner (a place kept on a larger screen comes back whole); false, leaving it as it
// is, when no place is remembered or the remembered one is off every screen.
bool restore_window_place(QWidget& window);

} // namespace silences

#pragma once

#include <QStringList>

namespace silences {

// The font families of texts that carry emoji: "Segoe UI Emoji" where it is installed (Windows).
// Elsewhere the application's default family: the system's emoji font (Noto Color Emoji) then
// draws the emoji by fallback, while letters and blanks keep a text font. Asking for the missing
// family instead would make fontconfig substitute the emoji font for the whole text, whose
// blanks and letters look out of place.
QStringList emoji_font_families();

} // namespace silences

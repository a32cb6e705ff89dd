#pragma once

#include <QString>
#include <QStringList>

namespace silences {

// The font families of texts that carry emoji: "Segoe UI Emoji" where it is installed (Windows).
// Elsewhere the application's default family: the system's emoji font (Noto Color Emoji) then
// draws the emoji by fallback, while letters and blanks keep a text font. Asking for the missing
// family instead would make fontconfig substitute the emoji font for the whole text, whose
// blanks and letters look out of place.
QStringList emoji_font_families();

// Whether a colour emoji font is installed: "Segoe UI Emoji" on Windows, "Noto Color Emoji"
// elsewhere.
bool colour_emoji_installed();

// The pictograms of the buttons: the play button's, which text fonts draw, and those that only
// an emoji font holds.
enum class Pictogram { Play, Pause, Stop, Folder, Muted };

// A pictogram's text: "▶" for Play in every font; the emoji of the others ("⏸", "⏹", "📂",
// "🔇") with a colour emoji font, else a stand-in from the geometric shapes that common text fonts
// draw ("❚❚", "■"; the folder and the muted speaker have none), so that no button shows an
// empty box.
QString pictogram_text(Pictogram which, bool colour_emoji);
QString pictogram(Pictogram which); // for the fonts of this system

// The label preceded by the pictogram and a blank, or alone when the pictogram has no stand-in.
QString with_pictogram(Pictogram which, const QString& label);

} // namespace silences

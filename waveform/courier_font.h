#pragma once

#include <QFont>

namespace silences {

// "Courier" at `points`: the window's times, range lines and log, and the waveform's
// placeholder. Where that family is missing the monospace hint makes Qt fall back to another
// fixed-width font, so that texts laid out in columns stay aligned.
inline QFont courier_font(int points) {
  QFont font(QStringLiteral("Courier"), points);
  font.setStyleHint(QFont::Monospace);
  return font;
}

} // namespace silences

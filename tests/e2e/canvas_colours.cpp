// Prints the waveform's colours, one "NAME #rrggbb" line each, for the scripts that find the
// waveform, its bands and its lines on a screen capture (scripts/screenshot): they take the
// colours from the widget itself rather than from a copy.
#include "waveform/waveform_canvas.h"

#include <cstdio>

int main() {
  using silences::WaveformCanvas;
  const struct {
    const char* name;
    const QColor& colour;
  } colours[] = {
      {"BG", WaveformCanvas::BG},
      {"WAVE", WaveformCanvas::WAVE},
      {"CURSOR", WaveformCanvas::CURSOR},
      {"MARKER", WaveformCanvas::MARKER},
      {"SILENCE", WaveformCanvas::SILENCE},
      {"SILENCE_SELECTED", WaveformCanvas::SILENCE_SELECTED},
      {"SILENCE_PROVISIONAL", WaveformCanvas::SILENCE_PROVISIONAL},
  };
  for (const auto& [name, colour] : colours) {
    std::printf("%s %s\n", name, colour.name().toLatin1().constData());
  }
  return 0;
}

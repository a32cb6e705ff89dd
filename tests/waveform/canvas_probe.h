#pragma once

#include "tests/support/qt_app.h"
#include "waveform/waveform_canvas.h"

#include <optional>
#include <utility>

namespace silences {

// Reaches the canvas's repaint steps and the state they leave behind.
class WaveformCanvasProbe {
public:
  static void draw(WaveformCanvas& canvas) { canvas._draw(); }
  static std::optional<std::pair<double, double>> scrollbar_fractions(const WaveformCanvas& c) {
    return c._scrollbar_fractions;
  }
  static const QPixmap& static_layer(const WaveformCanvas& c) { return c._static_layer; }
  // Puts the view window anywhere, as a series of zooms and moves would.
  static void set_view(WaveformCanvas& canvas, double start, double end) {
    canvas._view_start = start;
    canvas._view_end = end;
    canvas._draw();
  }
};

} // namespace silences

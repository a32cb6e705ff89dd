#pragma once

#include "waveform/waveform_canvas.h"

#include <QApplication>
#include <optional>
#include <utility>

namespace silences {

// The one QApplication of a test or benchmark program, made on first use and kept to the end
// of the process (destroying it among the static objects at exit would crash Qt).
inline QApplication& qt_app() {
  static int argc = 1;
  static char name[] = "waveform";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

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

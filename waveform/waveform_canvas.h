#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "media/sample_buffer.h"
#include "ranges/range_lines.h"
#include "waveform/canvas_item.h"

class QScrollBar;

namespace silences {

// The waveform area: samples of one recording over a view window, silence bands, marker and
// playback cursor.
class WaveformCanvas : public QWidget {
  Q_OBJECT
public:
  static const QColor BG, WAVE, CURSOR, MARKER, SILENCE;

  explicit WaveformCanvas(QWidget* parent = nullptr);
  void set_scrollbar(QScrollBar*);
  void set_zoom_pivot_fn(std::function<double(double new_span, double view_start, double view_end)>);
  std::pair<double, double> get_view() const;
  void scroll_to(double seconds);
  void pan(double fraction);
  void load(std::shared_ptr<const SampleBuffer> data, double duration);
  void clear();
  void set_silences(std::vector<Region> regions);
  void set_cursor(std::optional<double> seconds);
  void set_marker(std::optional<double> seconds);
  enum class ScrollUnit { Units, Pages };
  void xview_moveto(double fraction); // the scrollbar protocol, typed
  void xview_scroll(int count, ScrollUnit unit);
  const std::vector<CanvasItem>& items() const; // the drawn items, bottom to top
};

} // namespace silences

#pragma once

#include "detect/proposals.h"
#include "media/sample_buffer.h"
#include "ranges/range_lines.h"
#include "waveform/canvas_item.h"
#include "waveform/canvas_source.h"
#include "waveform/loading_preview.h"
#include "waveform/shown_times.h"
#include "waveform/time_axis.h"

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

class QScrollBar;

namespace silences {

// The waveform area: samples of one recording over a view window, silence bands, marker and
// playback cursor. The wheel zooms about the pivot that the window gives (set_zoom_pivot_fn),
// Ctrl + wheel about the time under the pointer; a sideways wheel, or Shift with the wheel,
// pans.
class WaveformCanvas : public QWidget {
  Q_OBJECT
public:
  static const QColor BG, WAVE, CURSOR, MARKER, SILENCE;
  static const QColor SILENCE_SELECTED;    // the band of the range chosen in the list
  static const QColor SILENCE_PROVISIONAL; // a range being drawn with the pointer

  explicit WaveformCanvas(QWidget* parent = nullptr);
  void set_scrollbar(QScrollBar*);
  void
      set_zoom_pivot_fn(std::function<double(double new_span, double view_start, double view_end)>);
  std::pair<double, double> get_view() const;
  // The view window over the current width: how pointer columns and times map.
  TimeAxis axis() const;
  void scroll_to(double seconds);
  // Shows the window [start, end], its span held within MIN_VIEW_SPAN and the duration and its
  // start inside the timeline; does nothing on an empty timeline.
  void set_view(double start, double end);
  void pan(double fraction);
  // A null buffer, or a duration that is negative or not finite, loads an empty timeline
  // (duration 0), so that the view window never gets a negative or NaN span. The whole
  // recording comes into view, unless the recording was shown from its peaks (show_peaks)
  // with the same duration: the view the user chose on them is kept.
  void load(std::shared_ptr<const SampleBuffer> data, double duration);
  // While a recording decodes after `clear`: its whole waveform at once from its block index,
  // as kept in the peak cache, with the whole recording in view. The view window, the
  // scrollbar and the wheel work as on a loaded recording. `load` and `clear` end it.
  void show_peaks(std::shared_ptr<const BlockIndex> peaks);
  bool showing_peaks() const { return std::holds_alternative<PeaksSource>(_source); }
  void clear();
  // While a recording decodes after `clear`: the whole recording of `duration` seconds in the
  // placeholder's place, its columns drawn as their blocks arrive. `load` and `clear` end it;
  // the view window, the scrollbar and the wheel keep their empty-timeline behaviour meanwhile.
  // Ignored while a recording is shown, from its peaks or its samples.
  void show_loading(double duration);
  void add_loaded_blocks(std::size_t first_block, std::span<const BlockExtremes> blocks,
                         std::size_t decoded_samples);
  void restart_loading(); // the blocks that have arrived are void
  void set_silences(std::vector<Region> regions);
  // The bands follow a range list row by row, one region per row: no value for a row that
  // gives no band. Rows count the regions of set_silences or set_silence_rows; a row beyond
  // them (after `clear`, before the bands are set again) changes nothing.
  void set_silence_rows(const std::vector<std::optional<Region>>& rows);
  // A run of rows inserted at `row`, or `count` rows removed from it, in one repaint.
  void insert_silences(std::size_t row, std::span<const std::optional<Region>> regions);
  void remove_silences(std::size_t row, std::size_t count);
  void replace_silence(std::size_t row, std::optional<Region> region);
  // The band drawn over the others in SILENCE_SELECTED; no value draws none. A full repaint
  // when it changes; `clear` forgets it.
  void set_selected_silence(std::optional<Region> region);
  // The band of a range that the pointer is drawing, over the selected band and under the
  // columns; no value draws none. A full repaint when it changes; `clear` forgets it.
  void set_provisional_silence(std::optional<Region> region);
  // The proposals' layer: a strip along the top with one rounded band per proposal, over the
  // bands and the columns, under the marker and the red line. `current`, an index into
  // proposals, gets a darker outline and its span a light tint over the whole height. A full
  // repaint; `clear` forgets them.
  void set_proposals(std::vector<Proposal> proposals, std::optional<std::size_t> current);
  // The proposal whose band in the strip holds the point (x, y), an index into those set.
  std::optional<std::size_t> proposal_at(int x, int y) const;
  void set_cursor(std::optional<double> seconds);
  void set_marker(std::optional<double> seconds);
  enum class ScrollUnit { Units, Pages };
  void xview_moveto(double fraction); // the scrollbar protocol, typed
  void xview_scroll(int count, ScrollUnit unit);
  const std::vector<CanvasItem>& items() const; // the drawn items, bottom to top

signals:
  // Left button pressed (with the keyboard modifiers held then), moved while held, released;
  // x in widget pixels. During a drag the widget holds the mouse grab, so x may be negative or
  // beyond the width. hovered: the pointer moved over the widget with no button held.
  void pressed(int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Left button pressed, with no modifier, on a proposal's band in the strip: sent instead of
  // pressed. `index` is into the proposals set.
  void proposal_pressed(std::size_t index);
  void dragged(int x);
  void released(int x);
  void hovered(int x);
  // What the area shows changed: the view window, the width, the loading preview, or a line.
  // Sent in the call that made the change, so a widget that follows it is never a step late.
  void times_shown(const ShownTimes& shown);
  // The items changed, or are about to in the same call: a widget that draws over the same
  // columns (the spectrogram) repaints from items() and axis().
  void drawing_changed();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  friend class WaveformCanvasProbe; // reaches the repaint steps from tests and benchmarks

  void _draw();
  void _draw_silences(int w, int h);
  void _draw_waveform(int w, int h);
  void _draw_proposal_tint(int w, int h);
  void _draw_proposals(int w);
  void _redraw_marker();
  void _redraw_cursor();
  void _redraw_line(const std::optional<double>& seconds, const QColor& color, const QString& tag);
  void _update_scrollbar();
  // One zoom step; at_pointer keeps the time under pointer_x where it is, else the pivot
  // function chooses the new view's start.
  void _on_scroll(int delta, double pointer_x, bool at_pointer);
  void _on_wheel_pan(int delta);
  void _on_scrollbar_action(int action);
  // The view from `start`, kept within the recording, over `span` seconds: drawn, and the
  // scrollbar following.
  void _show_view(double start, double span);
  void _show_scrollbar(double first, double last);
  void _rebuild_static_layer();
  void _announce_times();
  // The length of the timeline that the view window moves over, as the source gives it.
  double _timeline() const { return timeline(_source); }

  CanvasSource _source;
  double _view_start = 0.0;
  double _view_end = 1.0;
  std::optional<double> _cursor_sec;
  std::optional<double> _marker_sec;
  std::vector<Region> _silences;
  std::optional<Region> _selected_silence;
  std::optional<Region> _provisional_silence;
  std::vector<Proposal> _proposals;
  std::optional<std::size_t> _current_proposal; // an index into _proposals
  QScrollBar* _scrollbar = nullptr;
  std::function<double(double, double, double)> _zoom_pivot_fn;

  std::vector<CanvasItem> _items;
  // The waveform's columns as last computed, and what they were computed from and for: a
  // change of the bands alone redraws without scanning the samples again.
  std::vector<CanvasItem> _columns;
  std::shared_ptr<const void> _columns_source;           // the source's drawn_from()
  std::optional<std::pair<TimeAxis, int>> _columns_area; // the axis and the height
  // The fractions last handed to the scrollbar; they may exceed 1, which the bar cannot show.
  std::optional<std::pair<double, double>> _scrollbar_fractions;
  // Background, bands and columns as painted pixels; rebuilt by the first paint after a full
  // repaint, so moving a line repaints only its strips from this copy.
  QPixmap _static_layer;
  bool _static_layer_stale = true;
  ShownTimes _announced; // what times_shown last sent
};

} // namespace silences

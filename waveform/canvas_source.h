#pragma once

#include "media/block_index.h"
#include "media/sample_buffer.h"
#include "waveform/canvas_item.h"
#include "waveform/loading_preview.h"
#include "waveform/shown_times.h"
#include "waveform/time_axis.h"

#include <QColor>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace silences {

// What the waveform area draws from, one source at a time. Each answers for itself the length
// of the timeline that the view window moves over, whether it is drawn over that window (and
// so takes the bands, the proposals, the lines, the wheel and the pointer), the axis that the
// ruler follows, and its own drawing; the canvas asks its source and never combines states.
//
// Every drawing takes the view window over the area's width and the area's height, the wave's
// colour and the background's.

// No recording: the placeholder, over an empty timeline.
struct EmptySource {
  double timeline() const { return 0.0; }
  bool over_view() const { return false; }
  std::optional<TimeAxis> shown_axis(const TimeAxis&) const { return std::nullopt; }
  bool shows_positions() const { return false; }
  std::shared_ptr<const void> drawn_from() const { return nullptr; }
  void append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h, const QColor& wave,
                    const QColor& background) const;
};

// A recording that decodes with nothing cached: the whole of it over the width, its columns
// drawn as its blocks arrive. The view window keeps the empty timeline's behaviour meanwhile.
struct LoadingSource {
  LoadingPreview preview;

  double timeline() const { return 0.0; }
  bool over_view() const { return false; }
  std::optional<TimeAxis> shown_axis(const TimeAxis& view) const {
    return preview.axis(view.width);
  }
  bool shows_positions() const { return false; }
  std::shared_ptr<const void> drawn_from() const { return nullptr; }
  void append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h, const QColor& wave,
                    const QColor& background) const;
};

// A recording drawn from its block index alone, as the peak cache kept it, while its samples
// decode: its columns over the view window, which moves over the whole recording.
struct PeaksSource {
  std::shared_ptr<const BlockIndex> peaks; // never null

  double timeline() const { return static_cast<double>(peaks->sample_count()) / SR; }
  bool over_view() const { return true; }
  std::optional<TimeAxis> shown_axis(const TimeAxis& view) const { return view; }
  bool shows_positions() const { return false; } // nothing can be played or pointed at yet
  std::shared_ptr<const void> drawn_from() const { return peaks; }
  void append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h, const QColor& wave,
                    const QColor& background) const;
};

// A loaded recording, drawn from its samples over the view window. A duration of 0 (a buffer
// without samples, or a duration that was not usable) keeps a view window over nothing.
struct SamplesSource {
  std::shared_ptr<const SampleBuffer> samples; // never null
  double duration = 0.0;                       // finite, at least 0

  double timeline() const { return duration; }
  bool over_view() const { return true; }
  std::optional<TimeAxis> shown_axis(const TimeAxis& view) const { return view; }
  bool shows_positions() const { return duration > 0.0; }
  std::shared_ptr<const void> drawn_from() const { return samples; }
  void append_items(std::vector<CanvasItem>& items, const TimeAxis& view, int h, const QColor& wave,
                    const QColor& background) const;
};

using CanvasSource = std::variant<EmptySource, LoadingSource, PeaksSource, SamplesSource>;

// The questions, asked of whichever source is held.
double timeline(const CanvasSource& source);
bool over_view(const CanvasSource& source);
// What the area shows for the view window: the source's axis, and the marker and the cursor
// where the source shows positions.
ShownTimes shown_times(const CanvasSource& source, const TimeAxis& view,
                       std::optional<double> marker, std::optional<double> cursor);
// What the drawing is computed from, for a cache of it: the samples or the peaks; null for a
// source whose drawing is not kept.
std::shared_ptr<const void> drawn_from(const CanvasSource& source);
void append_items(std::vector<CanvasItem>& items, const CanvasSource& source, const TimeAxis& view,
                  int h, const QColor& wave, const QColor& background);

} // namespace silences

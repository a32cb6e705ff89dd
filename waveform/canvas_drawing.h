#pragma once

#include "media/sample_buffer.h"
#include "ranges/range_lines.h"
#include "waveform/canvas_item.h"
#include "waveform/time_axis.h"

#include <QColor>
#include <QString>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace silences {

// The items of the waveform area, built from plain values so that they are computed and
// checked without a widget. w and h are the area's size in pixels; the time axis holds the
// view window [start, end] in seconds and the width w.

CanvasItem background_item(int w, int h, const QColor& color);
// "Aucun fichier chargé", centred on (w / 2, h / 2).
CanvasItem placeholder_item(int w, int h);

// One band per region whose part in view is at least a pixel wide, in the regions' order;
// regions are neither sorted nor merged, and reversed or NaN regions are skipped. A region in
// view that is narrower than a pixel shows as the one column its start falls in: those
// columns follow the wider bands, each run of adjacent ones as one band, so that any number
// of short ranges costs at most one band per run of columns.
void append_silence_bands(std::vector<CanvasItem>& items, const std::vector<Region>& regions,
                          double duration, const TimeAxis& axis, int h, const QColor& color);

// The samples shown by a view window: indices [begin, begin + count), from the sample at the
// window's start to the sample at its end (sample_at), cut at the end of the buffer.
struct SampleRange {
  std::size_t begin = 0;
  std::size_t count = 0;
};
SampleRange view_samples(std::size_t sample_count, double view_start, double view_end);

// The y ends (top, bottom) of a column whose chunk has the extremes lo and hi. A NaN extreme
// (a chunk of NaN samples only) counts as 0; ends are clamped to +-COLUMN_Y_LIMIT before the
// conversion to int, so huge or infinite samples give long columns, never an undefined
// conversion. A column is at least one pixel tall.
inline constexpr double COLUMN_Y_LIMIT = 1.0e6;
std::pair<int, int> column_ends(float lo, float hi, int h);

// One vertical line per chunk of the view's samples: chunk_size = max(1, L / w) samples,
// L / chunk_size chunks, the rest left out; chunk i at x = i * w / n_chunks. The extremes of
// each chunk come from SampleBuffer::min_max.
void append_waveform_columns(std::vector<CanvasItem>& items, const SampleBuffer& data,
                             const TimeAxis& axis, int h, const QColor& color);
// The same columns drawn from a recording's block index alone, as before its samples have
// arrived: each chunk takes in the whole blocks of 256 samples that it meets.
void append_waveform_columns(std::vector<CanvasItem>& items, const BlockIndex& peaks,
                             const TimeAxis& axis, int h, const QColor& color);

// The marker or cursor line at `seconds`, width 2 over the full height, tagged; no value when
// the position is unset, the timeline is empty, the span is not positive or the line's column
// falls outside [0, w].
std::optional<CanvasItem> position_line(std::optional<double> seconds, double duration,
                                        const TimeAxis& axis, int h, const QColor& color,
                                        const QString& tag);

} // namespace silences

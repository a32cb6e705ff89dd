#pragma once

#include "media/block_extremes.h"
#include "waveform/canvas_item.h"
#include "waveform/palette.h"
#include "waveform/time_axis.h"

#include <QColor>
#include <QString>
#include <cstddef>
#include <span>
#include <vector>

namespace silences {

// The waveform of a recording that is still decoding, as far as its blocks have arrived.
class LoadingPreview {
public:
  // duration: the recording's length in seconds as ffmpeg reported it before decoding.
  explicit LoadingPreview(double duration);

  // Folds blocks[i] into block first_block + i (blocks past the end are dropped); a block
  // shared by two pieces comes twice. decoded_samples counts all that has arrived.
  void add(std::size_t first_block, std::span<const BlockExtremes> blocks,
           std::size_t decoded_samples);

  // Forgets every block that has arrived, as when the decode starts again.
  void restart();

  std::size_t total_samples() const { return total_samples_; }
  // The whole recording over w pixels, as the preview shows it.
  TimeAxis axis(int w) const;
  // Whole percent of the samples that have arrived, at most 100.
  int percent() const;

  // The arrived extremes of the samples [begin, end); empty when none of its blocks has come.
  BlockExtremes extremes(std::size_t begin, std::size_t end) const;

private:
  std::size_t total_samples_;
  std::size_t decoded_ = 0;
  std::vector<BlockExtremes> blocks_;
};

// The light fill of the stretches that have not arrived yet.
inline const QColor& LOADING_FILL = palette::kLoadingFill;

// "Chargement… {percent} %".
QString loading_text(int percent);

// The whole recording over the width (preview.axis(w)): a light rectangle over each run of columns
// whose samples have not arrived, one column line per column whose samples have (its ends as for a
// loaded recording), and the progress text centred on top in the placeholder's colour and font, on
// a box of the background colour. Needs the application object (for the text's size).
void append_loading_items(std::vector<CanvasItem>& items, const LoadingPreview& preview, int w,
                          int h, const QColor& wave, const QColor& background);

} // namespace silences

#include "detect/frame_segments.h"

#include <algorithm>

namespace silences {

SampleStretch samples_of_frames(const FrameGrid& grid, std::size_t first, std::size_t last) {
  const auto hop = static_cast<std::size_t>(grid.hop);
  const auto half = static_cast<std::size_t>(grid.size / 2);
  // A fresh analyser pads its start with zeros: its frames are the recording's once their
  // window and the one before lie wholly in the samples fed, `warm_up` frames in.
  const std::size_t warm_up = (half + hop - 1) / hop + 1;
  const std::size_t start_frame = first > warm_up ? first - warm_up : 0;
  return {start_frame * hop, (last - 1) * hop + half};
}

std::vector<FrameFeatures> frames_between(std::span<const float> samples, int rate,
                                          std::size_t first, std::size_t last) {
  FrameAnalyser analyser(rate);
  const FrameGrid& grid = analyser.grid();
  last = std::min(last, grid.frames_of(samples.size()));
  if (first >= last) {
    return {};
  }
  const SampleStretch read = samples_of_frames(grid, first, last);
  const std::size_t start_frame = read.begin / static_cast<std::size_t>(grid.hop);
  // The end of the recording is padded as on the whole.
  const std::size_t end = std::min(samples.size(), read.end);
  std::vector<FrameFeatures> frames;
  frames.reserve(last - start_frame);
  analyser.feed(samples.subspan(read.begin, end - read.begin), frames);
  if (frames.size() < last - start_frame) {
    analyser.finish(frames);
  }
  frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(first - start_frame));
  frames.resize(last - first);
  return frames;
}

} // namespace silences

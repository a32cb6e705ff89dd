#pragma once

#include "detect/frame_features.h"

#include <cstddef>
#include <span>
#include <vector>

namespace silences {

// A stretch [begin, end) of a recording's samples.
struct SampleStretch {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The samples that frames_between reads for frames [first, last) (first < last) of a
// recording at least `end` samples long: a few frames of lead-in before `first`, and up to the
// end of the last frame's window. A recording shorter than that has its end padded instead.
SampleStretch samples_of_frames(const FrameGrid& grid, std::size_t first, std::size_t last);

// Frames [first, last) of a recording, the same as FrameAnalyser gives over the whole of
// `samples`, computed from the few samples before `first` that they depend on: a frame reads
// only its own window and the spectrum of the frame before it. So that the frames of a long
// recording are computed in segments side by side and joined; `last` is held to the
// recording's frames. Only the samples of samples_of_frames(first, last) are read, so a
// segment is computed as soon as they are known: given just those (a `samples` that ends at
// their end), it is the same as given the whole.
std::vector<FrameFeatures> frames_between(std::span<const float> samples, int rate,
                                          std::size_t first, std::size_t last);

} // namespace silences

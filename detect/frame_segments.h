#pragma once

#include "detect/frame_features.h"

#include <cstddef>
#include <span>
#include <vector>

namespace silences {

// Frames [first, last) of a recording, the same as FrameAnalyser gives over the whole of
// `samples`, computed from the few samples before `first` that they depend on: a frame reads
// only its own window and the spectrum of the frame before it. So that the frames of a long
// recording are computed in segments side by side and joined; `last` is held to the
// recording's frames.
std::vector<FrameFeatures> frames_between(std::span<const float> samples, int rate,
                                          std::size_t first, std::size_t last);

} // namespace silences

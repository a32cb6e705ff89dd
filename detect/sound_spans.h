#pragma once

#include "detect/background.h"
#include "detect/frame_features.h"

#include <span>
#include <vector>

namespace silences {

// Frames [begin, end) of the frame track.
struct FrameSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t length() const { return end - begin; }
};

// How far each frame stands above the room, in dB: the most of its whole level's and of its
// bands' rise over their backgrounds, so that a sound confined to one band counts fully.
std::vector<float> excess_over_background(std::span<const FrameFeatures> frames,
                                          const Background& background);

// The stretches where something sounds over the room: each starts where the excess passes a
// clear margin, extends on both sides while it stays above a lower one, and stretches less than
// a tenth of a second apart are one (the gaps inside a word, between the hits of a clap).
std::vector<FrameSpan> sounding_spans(std::span<const float> excess, const FrameGrid& grid);

} // namespace silences

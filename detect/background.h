#pragma once

#include "detect/frame_features.h"

#include <array>
#include <span>
#include <vector>

namespace silences {

// The level of the room alone around every frame, for the whole frame and per band: a low
// percentile of the frames' levels over a sliding window of some seconds. It follows the act
// (a ventilation that starts, a quieter hall) and needs no threshold from the user.
struct Background {
  std::vector<float> level_db;
  std::array<std::vector<float>, kBandCount> band_db;
};

Background measure_background(std::span<const FrameFeatures> frames, const FrameGrid& grid);

} // namespace silences

#pragma once

#include "detect/frame_features.h"

#include <array>
#include <span>
#include <vector>

namespace silences {

// The level of the room alone around every frame, in dB: a low percentile of the frames'
// levels over a sliding window of some seconds, and how much the room's own frames wander
// above it (a rumble wanders more than a hiss). It follows the act (a ventilation that starts,
// a quieter hall) and needs no threshold from the user.
struct RoomLevel {
  std::vector<float> floor_db;
  std::vector<float> spread_db;
};

// The room's level for the whole frame and per band.
struct Background {
  RoomLevel level;
  std::array<RoomLevel, kBandCount> bands;
};

Background measure_background(std::span<const FrameFeatures> frames, const FrameGrid& grid);

} // namespace silences

#include "detect/background.h"

#include <algorithm>
#include <cmath>

namespace silences {
namespace {

constexpr double kWindowSeconds = 30; // centred on the frame
constexpr double kFloorPercentile = 0.1;
// The room's spread: between these percentiles, which stay among the room's own frames while a
// tenth of the window or more is room alone, as between the lines of a dense scene.
constexpr double kSpreadLow = 0.02;
constexpr double kSpreadHigh = 0.1;
constexpr float kLowestDb = -130;
constexpr float kHighestDb = 10;
constexpr float kStepDb = 0.25f; // the resolution of the percentile
constexpr int kReadEvery = 8;    // frames between two readings: the room changes slowly

// A histogram of levels that frames enter and leave, read at a percentile.
class LevelHistogram {
public:
  LevelHistogram() : counts_(static_cast<std::size_t>((kHighestDb - kLowestDb) / kStepDb) + 1) {}
  void add(float db) { ++counts_[slot(db)], ++total_; }
  void remove(float db) { --counts_[slot(db)], --total_; }
  float percentile(double p) const {
    const auto wanted = static_cast<long>(std::floor(p * static_cast<double>(total_)));
    long seen = 0;
    for (std::size_t i = 0; i < counts_.size(); ++i) {
      seen += counts_[i];
      if (seen > wanted) {
        return kLowestDb + static_cast<float>(i) * kStepDb;
      }
    }
    return kLowestDb;
  }

private:
  std::size_t slot(float db) const {
    const float clamped = std::clamp(db, kLowestDb, kHighestDb);
    return static_cast<std::size_t>(std::lround((clamped - kLowestDb) / kStepDb));
  }
  std::vector<long> counts_;
  long total_ = 0;
};

// The sliding percentiles of one level per frame.
template <typename Level>
RoomLevel sliding_room_level(std::span<const FrameFeatures> frames, const FrameGrid& grid,
                             Level level) {
  const std::size_t count = frames.size();
  RoomLevel room{std::vector<float>(count, kLowestDb), std::vector<float>(count, 0.0f)};
  const auto half = static_cast<std::size_t>(kWindowSeconds / 2 * grid.rate / grid.hop);
  LevelHistogram histogram;
  std::size_t entered = 0; // frames [left, entered) are in the histogram
  std::size_t left = 0;
  float floor = kLowestDb;
  float spread = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t want_end = std::min(count, i + half + 1);
    const std::size_t want_begin = i > half ? i - half : 0;
    for (; entered < want_end; ++entered) {
      histogram.add(level(frames[entered]));
    }
    for (; left < want_begin; ++left) {
      histogram.remove(level(frames[left]));
    }
    if (i % kReadEvery == 0) {
      floor = histogram.percentile(kFloorPercentile);
      spread = histogram.percentile(kSpreadHigh) - histogram.percentile(kSpreadLow);
    }
    room.floor_db[i] = floor;
    room.spread_db[i] = spread;
  }
  return room;
}

} // namespace

Background measure_background(std::span<const FrameFeatures> frames, const FrameGrid& grid) {
  Background background;
  background.level =
      sliding_room_level(frames, grid, [](const FrameFeatures& f) { return f.level_db; });
  for (std::size_t b = 0; b < background.bands.size(); ++b) {
    background.bands[b] =
        sliding_room_level(frames, grid, [b](const FrameFeatures& f) { return f.band_db[b]; });
  }
  return background;
}

} // namespace silences

#include "detect/sound_spans.h"

#include <algorithm>

namespace silences {
namespace {

constexpr float kOnsetDb = 6;       // a frame this far above the room starts a sound
constexpr float kHoldDb = 3;        // and the sound lasts while its frames stay this far above
constexpr float kQuietestDb = -100; // below this a frame is silence whatever the room
constexpr double kJoinSeconds = 0.1;
// A room's frames wander above its floor by a few times its spread: only what rises past that
// stands out of it.
constexpr float kSpreadMargin = 2.5;

float rise(float db, const RoomLevel& room, std::size_t i) {
  return db - room.floor_db[i] - kSpreadMargin * room.spread_db[i];
}

} // namespace

std::vector<float> excess_over_background(std::span<const FrameFeatures> frames,
                                          const Background& background) {
  std::vector<float> excess(frames.size(), 0.0f);
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const FrameFeatures& f = frames[i];
    if (f.level_db < kQuietestDb) {
      continue;
    }
    float most = rise(f.level_db, background.level, i);
    for (std::size_t b = 0; b < f.band_db.size(); ++b) {
      if (f.band_db[b] > kQuietestDb) {
        most = std::max(most, rise(f.band_db[b], background.bands[b], i));
      }
    }
    excess[i] = most;
  }
  return excess;
}

std::vector<FrameSpan> sounding_spans(std::span<const float> excess, const FrameGrid& grid) {
  std::vector<FrameSpan> spans;
  const std::size_t count = excess.size();
  std::size_t i = 0;
  while (i < count) {
    if (excess[i] < kOnsetDb) {
      ++i;
      continue;
    }
    std::size_t begin = i;
    while (begin > 0 && excess[begin - 1] >= kHoldDb) {
      --begin;
    }
    std::size_t end = i + 1;
    while (end < count && excess[end] >= kHoldDb) {
      ++end;
    }
    if (!spans.empty() && begin <= spans.back().end) {
      spans.back().end = std::max(spans.back().end, end);
    } else {
      spans.push_back({begin, end});
    }
    i = end;
  }
  const auto join = static_cast<std::size_t>(kJoinSeconds * grid.rate / grid.hop);
  std::vector<FrameSpan> joined;
  for (const FrameSpan& span : spans) {
    if (!joined.empty() && span.begin - joined.back().end <= join) {
      joined.back().end = span.end;
    } else {
      joined.push_back(span);
    }
  }
  return joined;
}

} // namespace silences

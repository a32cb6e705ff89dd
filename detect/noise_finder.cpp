#include "detect/noise_finder.h"

#include <algorithm>

namespace silences {
namespace {

// The excess over the room at which a noise is beyond doubt.
constexpr double kSureExcessDb = 20;

} // namespace

std::vector<Proposal> find_noises(std::span<const Sound> sounds, std::span<const Proposal> rings,
                                  const FrameGrid& grid) {
  std::vector<Proposal> noises;
  auto ring = rings.begin();
  for (const Sound& sound : sounds) {
    if (sound.kind != SoundKind::Noise) {
      continue;
    }
    const double start = grid.seconds(static_cast<double>(sound.frames.begin));
    const double end = grid.seconds(static_cast<double>(sound.frames.end));
    while (ring != rings.end() && ring->end <= start) {
      ++ring;
    }
    if (ring != rings.end() && ring->start < end) {
      continue; // part of that ring
    }
    const double score =
        std::clamp(static_cast<double>(sound.peak_excess_db) / kSureExcessDb, 0.0, 1.0);
    noises.push_back({start, end, ProposalKind::Noise, score});
  }
  return noises;
}

} // namespace silences

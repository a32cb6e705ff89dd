#include "detect/ring_finder.h"

#include <algorithm>

namespace silences {
namespace {

constexpr double kRepeatSeconds = 1.0; // tones closer than this are one ring
constexpr double kTailSeconds = 0.5;   // noises this close to a ring are part of it

} // namespace

std::vector<Proposal> find_rings(std::span<const Sound> sounds, const FrameGrid& grid) {
  std::vector<Proposal> rings;
  const auto repeat = static_cast<std::size_t>(kRepeatSeconds * grid.rate / grid.hop);
  const auto tail = static_cast<std::size_t>(kTailSeconds * grid.rate / grid.hop);
  std::size_t taken_until = 0; // frames before this belong to a ring already
  std::size_t i = 0;
  while (i < sounds.size()) {
    if (sounds[i].kind != SoundKind::Tone) {
      ++i;
      continue;
    }
    // Extend over the next tones within reach, and the noises between them.
    FrameSpan ring = sounds[i].frames;
    float surest = sounds[i].tonal_share;
    std::size_t last = i;
    for (std::size_t j = i + 1; j < sounds.size(); ++j) {
      const Sound& next = sounds[j];
      if (next.kind == SoundKind::Speech || next.kind == SoundKind::Long ||
          next.frames.begin - sounds[last].frames.end > repeat) {
        break;
      }
      if (next.kind == SoundKind::Tone) {
        ring.end = next.frames.end;
        surest = std::max(surest, next.tonal_share);
        last = j;
      }
    }
    // Take in the noises that touch it on either side.
    if (i > 0 && sounds[i - 1].kind == SoundKind::Noise &&
        sounds[i - 1].frames.begin >= taken_until &&
        ring.begin - sounds[i - 1].frames.end <= tail) {
      ring.begin = sounds[i - 1].frames.begin;
    }
    std::size_t after = last + 1;
    while (after < sounds.size() && sounds[after].kind == SoundKind::Noise &&
           sounds[after].frames.begin - ring.end <= tail) {
      ring.end = sounds[after].frames.end;
      ++after;
    }
    rings.push_back({grid.seconds(static_cast<double>(ring.begin)),
                     grid.seconds(static_cast<double>(ring.end)), ProposalKind::Ring,
                     std::clamp(static_cast<double>(surest) * 1.5, 0.0, 1.0)});
    taken_until = ring.end;
    i = after;
  }
  return rings;
}

} // namespace silences

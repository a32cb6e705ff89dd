#include "detect/speech_noises.h"

#include <algorithm>
#include <optional>

namespace silences {
namespace {

constexpr float kVowelVoicing = 0.5f;    // frames this periodic are the line's vowels
constexpr float kForeignVoicing = 0.35f; // a frame less periodic than this is not the voice
constexpr float kVowelMarginDb = 6;      // and it is foreign only this close to the vowels' level
constexpr double kShortestSeconds = 0.08;
constexpr float kNoiseFlatness =
    0.1; // a burst's mean flatness: a voice's harmonics are far from it
constexpr double kBridgeSeconds = 0.02; // one voiced frame inside a burst does not end it

// The median level of a line's vowels, or nothing when it has too few to tell.
std::optional<float> vowel_level(std::span<const FrameFeatures> frames, FrameSpan span) {
  std::vector<float> levels;
  for (std::size_t i = span.begin; i < span.end; ++i) {
    if (frames[i].voicing >= kVowelVoicing) {
      levels.push_back(frames[i].level_db);
    }
  }
  if (levels.size() < 5) {
    return std::nullopt;
  }
  std::nth_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2),
                   levels.end());
  return levels[levels.size() / 2];
}

void add_noises_inside(const Sound& line, std::span<const FrameFeatures> frames,
                       std::span<const float> excess, const FrameGrid& grid,
                       std::vector<Sound>& out) {
  const std::optional<float> vowels = vowel_level(frames, line.frames);
  if (!vowels) {
    return;
  }
  const auto frames_of = [&](double seconds) {
    return static_cast<std::size_t>(seconds * grid.rate / grid.hop);
  };
  const std::size_t shortest = std::max<std::size_t>(1, frames_of(kShortestSeconds));
  const std::size_t bridge = frames_of(kBridgeSeconds);
  const auto foreign = [&](std::size_t i) {
    return frames[i].voicing < kForeignVoicing && frames[i].level_db >= *vowels - kVowelMarginDb;
  };
  std::size_t i = line.frames.begin;
  while (i < line.frames.end) {
    if (!foreign(i)) {
      ++i;
      continue;
    }
    FrameSpan burst{i, i + 1};
    for (std::size_t j = i + 1; j < line.frames.end && j <= burst.end + bridge; ++j) {
      if (foreign(j)) {
        burst.end = j + 1;
      }
    }
    float flatness = 0;
    for (std::size_t j = burst.begin; j < burst.end; ++j) {
      flatness += frames[j].flatness;
    }
    if (burst.length() >= shortest &&
        flatness >= kNoiseFlatness * static_cast<float>(burst.length())) {
      Sound noise{burst};
      noise.kind = SoundKind::Noise;
      noise.peak_excess_db =
          *std::max_element(excess.begin() + static_cast<std::ptrdiff_t>(burst.begin),
                            excess.begin() + static_cast<std::ptrdiff_t>(burst.end));
      out.push_back(noise);
    }
    i = burst.end;
  }
}

} // namespace

std::vector<Sound> with_noises_over_speech(std::span<const Sound> sounds,
                                           std::span<const FrameFeatures> frames,
                                           std::span<const float> excess, const FrameGrid& grid) {
  std::vector<Sound> out;
  out.reserve(sounds.size());
  for (const Sound& sound : sounds) {
    out.push_back(sound);
    if (sound.kind == SoundKind::Speech) {
      add_noises_inside(sound, frames, excess, grid, out);
    }
  }
  return out;
}

} // namespace silences

#include "detect/speech_noises.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace silences {
namespace {

constexpr float kVowelVoicing = 0.5f;    // frames this periodic are the line's vowels
constexpr float kForeignVoicing = 0.35f; // a frame less periodic than this is not the voice
constexpr float kVowelMarginDb = 6;      // and it is foreign only this close to the vowels' level
constexpr double kShortestSeconds = 0.06;
constexpr float kNoiseFlatness =
    0.1; // a burst's mean flatness: a voice's harmonics are far from it
constexpr double kBridgeSeconds = 0.02; // one voiced frame inside a burst does not end it

// A struck object's mode: a partial that appears at once, then dies away steadily at one pitch
// for longer than a voice holds a harmonic still.
constexpr double kOnsetSeconds = 0.03; // it rises this fast
constexpr float kOnsetDb = 10;         // by at least this much
// The strike rises at once across the whole spectrum, as a voice's onsets inside a line don't.
constexpr float kStrikeFluxDb = 7;
constexpr double kRingDownSeconds = 0.15;
constexpr double kPairedRingDownSeconds = 0.08; // two modes struck at once need ring only this long
constexpr float kRingDownDb = 8;                // the least it falls over the ring-down
constexpr float kHalfFallDb = 3; // in each half: a steady fall, not a held vowel that ends
constexpr float kRiseToleranceDb = 1;
constexpr float kStepFallDb = 6;      // a partial that falls faster in one frame has ended
constexpr float kSamePitchBins = 1.5; // how far a partial may wander and stay one mode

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

// The bursts heard over a line, a cough or a clap: runs of frames as loud as its vowels but not
// voiced, with a noise's flat spectrum.
void add_bursts_inside(const Sound& line, std::span<const FrameFeatures> frames,
                       const FrameGrid& grid, std::vector<FrameSpan>& out) {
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
      out.push_back(burst);
    }
    i = burst.end;
  }
}

// The partial of `frame` within `tolerance` Hz of `hz`, if it has one.
std::optional<Partial> partial_near(const FrameFeatures& frame, float hz, float tolerance) {
  for (const Partial& p : frame.partials) {
    if (p.hz > 0 && std::abs(p.hz - hz) <= tolerance) {
      return p;
    }
  }
  return std::nullopt;
}

// The levels of the mode of `partial` from frame `start` on, while it rings down at its pitch
// after a strike; empty when it did not appear at once.
std::vector<float> ring_down(std::span<const FrameFeatures> frames, FrameSpan line,
                             std::size_t start, const Partial& partial, float tolerance,
                             std::size_t onset) {
  if (start < onset) {
    return {};
  }
  const std::optional<Partial> before = partial_near(frames[start - onset], partial.hz, tolerance);
  if (before && before->db > partial.db - kOnsetDb) {
    return {};
  }
  float strike = 0;
  for (std::size_t j = start - onset; j <= start; ++j) {
    strike = std::max(strike, frames[j].flux);
  }
  if (strike < kStrikeFluxDb) {
    return {};
  }
  std::vector<float> levels{partial.db};
  for (std::size_t j = start + 1; j < line.end; ++j) {
    const std::optional<Partial> p = partial_near(frames[j], partial.hz, tolerance);
    if (!p || p->db > levels.back() + kRiseToleranceDb || p->db < levels.back() - kStepFallDb) {
      break;
    }
    levels.push_back(p->db);
  }
  return levels;
}

// Whether `levels` fall steadily over at least `shortest` frames: by kRingDownDb in all and by
// kHalfFallDb in each half, not a held vowel that ends.
bool falls_steadily(const std::vector<float>& levels, std::size_t shortest) {
  if (levels.size() < std::max<std::size_t>(shortest, 2)) {
    return false;
  }
  const std::size_t half = levels.size() / 2;
  return levels.front() - levels.back() >= kRingDownDb &&
         levels.front() - levels[half] >= kHalfFallDb &&
         levels[half] - levels.back() >= kHalfFallDb;
}

// Whether `hz` is one of the harmonics of the voice heard in `frame`.
bool voice_harmonic(const FrameFeatures& frame, float hz) {
  return frame.voicing >= kVowelVoicing && on_harmonic(hz, frame.pitch_hz);
}

// The struck objects heard over a line: a mode that rings down long after its strike, or two
// modes struck at once that both ring down, one of them off the voice's harmonics: a syllable's
// harmonics swell and fade together, on multiples of its pitch.
void add_struck_objects_inside(const Sound& line, std::span<const FrameFeatures> frames,
                               const FrameGrid& grid, std::vector<FrameSpan>& out) {
  const float tolerance = kSamePitchBins * static_cast<float>(grid.rate) / grid.size;
  const auto frames_of = [&](double seconds) {
    return static_cast<std::size_t>(std::lround(seconds * grid.rate / grid.hop));
  };
  const std::size_t onset = frames_of(kOnsetSeconds);
  const std::size_t single = frames_of(kRingDownSeconds);
  const std::size_t paired = frames_of(kPairedRingDownSeconds);
  std::size_t i = line.frames.begin;
  while (i < line.frames.end) {
    std::size_t longest = 0;
    std::size_t paired_modes = 0;
    bool off_voice = false;
    bool rings = false;
    for (const Partial& p : frames[i].partials) {
      if (p.hz > 0) {
        const std::vector<float> levels = ring_down(frames, line.frames, i, p, tolerance, onset);
        if (falls_steadily(levels, paired)) {
          ++paired_modes;
          off_voice = off_voice || !voice_harmonic(frames[i], p.hz);
          longest = std::max(longest, levels.size());
          rings = rings || falls_steadily(levels, single);
        }
      }
    }
    if (!rings && (paired_modes < 2 || !off_voice)) {
      ++i;
      continue;
    }
    out.push_back({std::max(i - onset, line.frames.begin), i + longest});
    i += longest;
  }
}

} // namespace

std::vector<Sound> with_noises_over_speech(std::span<const Sound> sounds,
                                           std::span<const FrameFeatures> frames,
                                           std::span<const float> excess, const FrameGrid& grid) {
  std::vector<Sound> out;
  out.reserve(sounds.size());
  std::vector<FrameSpan> found;
  for (const Sound& sound : sounds) {
    out.push_back(sound);
    if (sound.kind != SoundKind::Speech) {
      continue;
    }
    found.clear();
    add_bursts_inside(sound, frames, grid, found);
    add_struck_objects_inside(sound, frames, grid, found);
    std::sort(found.begin(), found.end(),
              [](const FrameSpan& a, const FrameSpan& b) { return a.begin < b.begin; });
    // A cough and a struck object heard at once are one noise.
    for (std::size_t i = 0; i < found.size();) {
      Sound noise{found[i]};
      for (++i; i < found.size() && found[i].begin < noise.frames.end; ++i) {
        noise.frames.end = std::max(noise.frames.end, found[i].end);
      }
      noise.kind = SoundKind::Noise;
      noise.peak_excess_db =
          *std::max_element(excess.begin() + static_cast<std::ptrdiff_t>(noise.frames.begin),
                            excess.begin() + static_cast<std::ptrdiff_t>(noise.frames.end));
      out.push_back(noise);
    }
  }
  return out;
}

} // namespace silences

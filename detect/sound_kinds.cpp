#include "detect/sound_kinds.h"

#include <algorithm>
#include <cmath>

namespace silences {
namespace {

constexpr float kTonalShare = 0.5f;     // of a frame's power in its strongest peak
constexpr double kSteadySeconds = 0.08; // the least time a steady tone holds its frequency
constexpr double kSteadyHz = 25;        // how far its frequency may wander between frames
constexpr float kVoicedPeriodicity = 0.6f;
constexpr float kLowestPitch = 60;
constexpr float kHighestPitch = 450;
constexpr float kSpeechVoicedShare = 0.2f;
constexpr double kSpeechVoicedSeconds = 0.12;
constexpr float kToneShare = 0.35f;
constexpr double kToneSeconds = 0.3;
constexpr double kLongestNoiseSeconds = 5;

} // namespace

std::vector<bool> steady_tone_frames(std::span<const FrameFeatures> frames, const FrameGrid& grid) {
  std::vector<bool> steady(frames.size(), false);
  const auto least = static_cast<std::size_t>(std::ceil(kSteadySeconds * grid.rate / grid.hop));
  const auto close_run = [&](std::size_t begin, std::size_t end) {
    if (end - begin >= least) {
      std::fill(steady.begin() + static_cast<std::ptrdiff_t>(begin),
                steady.begin() + static_cast<std::ptrdiff_t>(end), true);
    }
  };
  std::size_t run_begin = 0;
  bool in_run = false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const bool tonal = frames[i].peak_share >= kTonalShare;
    if (in_run && tonal && std::abs(frames[i].peak_hz - frames[i - 1].peak_hz) <= kSteadyHz) {
      continue;
    }
    if (in_run) {
      close_run(run_begin, i);
    }
    in_run = tonal;
    run_begin = i;
  }
  if (in_run) {
    close_run(run_begin, frames.size());
  }
  return steady;
}

std::vector<Sound> classify_sounds(std::span<const FrameSpan> spans,
                                   std::span<const FrameFeatures> frames,
                                   std::span<const float> excess, const FrameGrid& grid) {
  const std::vector<bool> steady = steady_tone_frames(frames, grid);
  const double frame_seconds = static_cast<double>(grid.hop) / grid.rate;
  std::vector<Sound> sounds;
  sounds.reserve(spans.size());
  for (const FrameSpan& span : spans) {
    Sound sound{span};
    std::size_t voiced = 0;
    std::size_t tonal = 0;
    for (std::size_t i = span.begin; i < span.end; ++i) {
      const FrameFeatures& f = frames[i];
      sound.peak_excess_db = std::max(sound.peak_excess_db, excess[i]);
      if (steady[i]) {
        ++tonal;
      } else if (f.voicing >= kVoicedPeriodicity && f.pitch_hz >= kLowestPitch &&
                 f.pitch_hz <= kHighestPitch) {
        ++voiced;
      }
    }
    const auto length = static_cast<double>(span.length());
    sound.tone_share = static_cast<float>(tonal / length);
    sound.voiced_share = static_cast<float>(voiced / length);
    if (sound.tone_share >= kToneShare && tonal * frame_seconds >= kToneSeconds) {
      sound.kind = SoundKind::Tone;
    } else if (sound.voiced_share >= kSpeechVoicedShare &&
               voiced * frame_seconds >= kSpeechVoicedSeconds) {
      sound.kind = SoundKind::Speech;
    } else if (length * frame_seconds > kLongestNoiseSeconds) {
      sound.kind = SoundKind::Long;
    } else {
      sound.kind = SoundKind::Noise;
    }
    sounds.push_back(sound);
  }
  return sounds;
}

} // namespace silences

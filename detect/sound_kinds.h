#pragma once

#include "detect/frame_features.h"
#include "detect/sound_spans.h"

#include <span>
#include <vector>

namespace silences {

// What a sounding stretch is, from the measures of its frames.
enum class SoundKind {
  Speech, // voiced at a speaking pitch for a good share of it: never proposed
  Tone,   // a steady tone holds for a good share of it: a ring, an alarm
  Noise,  // short and neither: a cough, a knock, a clap, a door
  Long,   // long and neither: a change of the room itself, not one event
};

struct Sound {
  FrameSpan frames;
  SoundKind kind = SoundKind::Noise;
  float peak_excess_db = 0; // the most that it stands above the room
  float tone_share = 0;     // of its frames in a steady tone
  float voiced_share = 0;   // of its frames voiced at a speaking pitch
};

// The frames inside a steady tone: a strong spectral peak that keeps its frequency over
// several consecutive frames, as a ring's does and a voice's does not.
std::vector<bool> steady_tone_frames(std::span<const FrameFeatures> frames, const FrameGrid& grid);

std::vector<Sound> classify_sounds(std::span<const FrameSpan> spans,
                                   std::span<const FrameFeatures> frames,
                                   std::span<const float> excess, const FrameGrid& grid);

} // namespace silences

#pragma once

#include "detect/frame_features.h"
#include "detect/sound_spans.h"

#include <span>
#include <vector>

namespace silences {

// What a sounding stretch is, from the measures of its frames.
enum class SoundKind {
  Speech, // voiced at a gliding pitch for a good share of it: never proposed
  Tone,   // held on a few fixed pitches without dying away: a ring, an alarm, a beep
  Noise,  // short and neither: a cough, a knock, a clap, a struck object that rings down
  Long,   // long and neither: a change of the room itself, not one event
};

struct Sound {
  FrameSpan frames;
  SoundKind kind = SoundKind::Noise;
  float peak_excess_db = 0; // the most that it stands above the room
  float tonal_share = 0;    // of its loud frames with most of their power in a few notes
  float note_hz = 0;        // the note that most of those frames are on
  float voiced_share = 0;   // of its frames voiced at a speaking pitch
  float pitch_range = 1;    // the ratio of its high voiced pitches to its low ones
  int dips = 0;             // the falls of its level between syllables, if it is speech
};

// Whether `hz` lies on a multiple of `pitch_hz`, as a voice's harmonics do.
bool on_harmonic(float hz, float pitch_hz);

std::vector<Sound> classify_sounds(std::span<const FrameSpan> spans,
                                   std::span<const FrameFeatures> frames,
                                   std::span<const float> excess, const FrameGrid& grid);

} // namespace silences

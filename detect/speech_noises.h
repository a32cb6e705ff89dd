#pragma once

#include "detect/frame_features.h"
#include "detect/sound_kinds.h"

#include <span>
#include <vector>

namespace silences {

// The noises heard over a line: each Speech sound of `sounds` (in time order) is followed by
// the Noise sounds found inside it, in time order and apart. A burst (a cough) is a stretch of
// frames as loud as the line's vowels but not voiced, which a voice's own consonants, much
// quieter than its vowels, are not. A struck object is a partial that appears at once and
// rings down steadily at one pitch, where a voice's harmonics glide and swell with its
// syllables.
std::vector<Sound> with_noises_over_speech(std::span<const Sound> sounds,
                                           std::span<const FrameFeatures> frames,
                                           std::span<const float> excess, const FrameGrid& grid);

} // namespace silences

#pragma once

#include "detect/frame_features.h"
#include "detect/sound_kinds.h"

#include <span>
#include <vector>

namespace silences {

// The noises heard over a line: each Speech sound of `sounds` (in time order) is followed by
// the Noise sounds found inside it, the stretches where the frames are as loud as the line's
// vowels but not voiced, as a cough or a struck object over a voice is and a voice's own
// consonants, much quieter than its vowels, are not.
std::vector<Sound> with_noises_over_speech(std::span<const Sound> sounds,
                                           std::span<const FrameFeatures> frames,
                                           std::span<const float> excess, const FrameGrid& grid);

} // namespace silences

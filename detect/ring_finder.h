#pragma once

#include "detect/frame_features.h"
#include "detect/proposals.h"
#include "detect/sound_kinds.h"

#include <span>
#include <vector>

namespace silences {

// One Ring proposal per ring with its repeats: tonal sounds less than a second apart are one
// ring, with the short noises between and around them (the clicks and tails of its strikes).
std::vector<Proposal> find_rings(std::span<const Sound> sounds, const FrameGrid& grid);

} // namespace silences

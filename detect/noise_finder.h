#pragma once

#include "detect/frame_features.h"
#include "detect/proposals.h"
#include "detect/sound_kinds.h"

#include <span>
#include <vector>

namespace silences {

// One Noise proposal per short sound that is neither speech nor part of a ring (`rings`, in
// time order), from its onset to where it falls back into the room.
std::vector<Proposal> find_noises(std::span<const Sound> sounds, std::span<const Proposal> rings,
                                  const FrameGrid& grid);

} // namespace silences

#pragma once

#include "detect/frame_features.h"
#include "detect/proposals.h"
#include "detect/sound_spans.h"

#include <span>
#include <vector>

namespace silences {

// One Pause proposal per stretch of at least 2 s where nothing sounds over the room, between
// the sounding spans (in time order) of a track of `frame_count` frames.
std::vector<Proposal> find_pauses(std::span<const FrameSpan> sounding, std::size_t frame_count,
                                  const FrameGrid& grid);

} // namespace silences

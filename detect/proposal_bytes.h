#pragma once

#include "detect/proposals.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// The proposals of an act as bytes to keep beside its levels (the peak cache), and back: the
// version of the detector that found them and their count (32 bits each), then per proposal its
// start and end (64-bit floats), its kind (8 bits) and its score (64-bit float), in the
// machine's byte order as the rest of the cache.
std::string proposal_bytes(const std::vector<Proposal>& proposals);
// No value unless the bytes hold exactly such a list, found by this detector (kDetectorVersion),
// in time order, without overlaps, each with finite times, end > start, a known kind and a score
// in 0..1. The bytes of the first detector, which began with the count, are never such a list.
std::optional<std::vector<Proposal>> proposals_of_bytes(std::string_view bytes);

} // namespace silences

#pragma once

#include "detect/proposals.h"

#include <atomic>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace silences {

// How a load finds the proposals of an act's samples (at SR): no value when stop was raised
// meanwhile. Called on the load's thread.
using ProposalFinder = std::function<std::optional<std::vector<Proposal>>(
    std::span<const float> samples, const std::atomic<bool>& stop)>;

// propose_ranges(samples, SR), its costly part (the spectra of the frames) spread over
// `threads` threads (the machine's cores when 0) in segments of `segment_seconds`, taken in
// turn, so that stop ends it within a segment's work. Blocks until done; the helper threads
// have ended when it returns.
std::optional<std::vector<Proposal>> find_proposals_in_parallel(std::span<const float> samples,
                                                                const std::atomic<bool>& stop,
                                                                unsigned threads = 0,
                                                                double segment_seconds = 30.0);

} // namespace silences

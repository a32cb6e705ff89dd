#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace silences {

// What the scan of an act proposes to mute: a short noise between spoken lines (a cough, a
// fallen object, a door), a ring (a telephone, an alarm, with its repeats), or a pause (at least
// 2 s of the room alone).
enum class ProposalKind { Noise, Ring, Pause };

struct Proposal {
  double start = 0; // seconds from the start of the recording
  double end = 0;   // seconds, > start
  ProposalKind kind = ProposalKind::Noise;
  double score = 0; // 0..1, higher is surer
};

// Raised whenever propose_ranges gives other proposals for the same samples, so that the
// proposals kept beside an act's levels by an earlier detector are found again.
inline constexpr std::uint32_t kDetectorVersion = 4;

// The proposals found in `samples` (mono, `rate` samples per second), in time order, never
// overlapping. Pure and deterministic; runs on the calling thread.
std::vector<Proposal> propose_ranges(std::span<const float> samples, int rate);

} // namespace silences

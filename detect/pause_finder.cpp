#include "detect/pause_finder.h"

#include <algorithm>

namespace silences {
namespace {

constexpr double kShortestPause = 2.0;
constexpr double kSurePause = 5.0; // seconds of room at which a pause is beyond doubt

} // namespace

std::vector<Proposal> find_pauses(std::span<const FrameSpan> sounding, std::size_t frame_count,
                                  const FrameGrid& grid) {
  std::vector<Proposal> pauses;
  const auto add = [&](std::size_t begin, std::size_t end) {
    const double start = grid.seconds(static_cast<double>(begin));
    const double stop = grid.seconds(static_cast<double>(end));
    if (stop - start >= kShortestPause) {
      const double score = std::clamp(
          0.5 + 0.5 * (stop - start - kShortestPause) / (kSurePause - kShortestPause), 0.0, 1.0);
      pauses.push_back({start, stop, ProposalKind::Pause, score});
    }
  };
  std::size_t quiet_from = 0;
  for (const FrameSpan& span : sounding) {
    add(quiet_from, span.begin);
    quiet_from = span.end;
  }
  add(quiet_from, frame_count);
  return pauses;
}

} // namespace silences

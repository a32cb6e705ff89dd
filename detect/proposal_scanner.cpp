#include "detect/proposal_scanner.h"

#include "detect/background.h"
#include "detect/noise_finder.h"
#include "detect/pause_finder.h"
#include "detect/ring_finder.h"
#include "detect/sound_kinds.h"
#include "detect/sound_spans.h"
#include "detect/speech_noises.h"

#include <algorithm>

namespace silences {

ProposalScanner::ProposalScanner(int rate) : analyser_(rate) {}

void ProposalScanner::feed(std::span<const float> chunk) {
  samples_ += chunk.size();
  analyser_.feed(chunk, frames_);
}

std::vector<Proposal> ProposalScanner::finish() {
  analyser_.finish(frames_);
  std::vector<Proposal> proposals = proposals_of_frames(frames_, analyser_.grid(), samples_);
  frames_.clear();
  frames_.shrink_to_fit();
  return proposals;
}

std::vector<Proposal> proposals_of_frames(std::span<const FrameFeatures> frames,
                                          const FrameGrid& grid, std::size_t samples) {
  const Background background = measure_background(frames, grid);
  const std::vector<float> excess = excess_over_background(frames, background);
  const std::vector<FrameSpan> spans = sounding_spans(excess, grid);
  const std::vector<Sound> sounds = classify_sounds(spans, frames, excess, grid);

  const std::vector<Proposal> rings = find_rings(sounds, grid);
  std::vector<Proposal> proposals =
      find_noises(with_noises_over_speech(sounds, frames, excess, grid), rings, grid);
  proposals.insert(proposals.end(), rings.begin(), rings.end());
  const std::vector<Proposal> pauses = find_pauses(spans, frames.size(), grid);
  proposals.insert(proposals.end(), pauses.begin(), pauses.end());

  // Frame times reach past the last sample by less than a hop: no proposal does.
  const double duration = static_cast<double>(samples) / grid.rate;
  std::erase_if(proposals, [&](Proposal& p) {
    p.end = std::min(p.end, duration);
    return !(p.end > p.start);
  });
  std::sort(proposals.begin(), proposals.end(),
            [](const Proposal& a, const Proposal& b) { return a.start < b.start; });
  return proposals;
}

} // namespace silences

#pragma once

#include "detect/frame_features.h"
#include "detect/proposals.h"

#include <span>
#include <vector>

namespace silences {

// propose_ranges() in pieces: feed() takes the samples of a recording in consecutive chunks
// of any sizes as they arrive (it does the costly part, the spectra, as it goes) and finish()
// gives exactly what propose_ranges() gives on the whole. Not shared between threads.
class ProposalScanner {
public:
  explicit ProposalScanner(int rate);

  void feed(std::span<const float> chunk);
  // The proposals of everything fed; the scanner is spent afterwards.
  std::vector<Proposal> finish();

private:
  FrameAnalyser analyser_;
  std::vector<FrameFeatures> frames_;
  std::size_t samples_ = 0;
};

// The proposals of a whole track of frames measured at `grid`, `samples` samples long.
std::vector<Proposal> proposals_of_frames(std::span<const FrameFeatures> frames,
                                          const FrameGrid& grid, std::size_t samples);

} // namespace silences

#include "detect/proposals.h"

#include "detect/proposal_scanner.h"

namespace silences {

std::vector<Proposal> propose_ranges(std::span<const float> samples, int rate) {
  ProposalScanner scanner(rate);
  scanner.feed(samples);
  return scanner.finish();
}

} // namespace silences

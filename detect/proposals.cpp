#include "detect/proposals.h"

namespace silences {

std::vector<Proposal> propose_ranges(std::span<const float> /*samples*/, int /*rate*/) {
  return {};
}

} // namespace silences

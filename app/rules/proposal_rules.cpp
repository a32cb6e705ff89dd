#include "app/rules/proposal_rules.h"

#include <algorithm>

namespace silences {

std::vector<Region> merged_ranges(const std::vector<std::optional<Region>>& ranges) {
  std::vector<Region> sorted;
  sorted.reserve(ranges.size());
  for (const auto& range : ranges) {
    if (range && range->second > range->first) {
      sorted.push_back(*range);
    }
  }
  std::sort(sorted.begin(), sorted.end());
  std::vector<Region> merged;
  for (const Region& range : sorted) {
    if (!merged.empty() && range.first <= merged.back().second) {
      merged.back().second = std::max(merged.back().second, range.second);
    } else {
      merged.push_back(range);
    }
  }
  return merged;
}

bool covered_by_ranges(const Proposal& proposal, const std::vector<Region>& sorted_merged) {
  const double length = proposal.end - proposal.start;
  if (!(length > 0.0)) {
    return false;
  }
  // The first range that ends after the proposal starts, then every one that starts before it
  // ends.
  auto it = std::upper_bound(sorted_merged.begin(), sorted_merged.end(), proposal.start,
                             [](double t, const Region& range) { return t < range.second; });
  double covered = 0.0;
  for (; it != sorted_merged.end() && it->first < proposal.end; ++it) {
    covered += std::min(it->second, proposal.end) - std::max(it->first, proposal.start);
  }
  return covered >= length / 2.0;
}

std::vector<Proposal> uncovered_proposals(const std::vector<Proposal>& proposals,
                                          const std::vector<std::optional<Region>>& ranges) {
  if (proposals.empty()) {
    return {};
  }
  const std::vector<Region> merged = merged_ranges(ranges);
  std::vector<Proposal> uncovered;
  uncovered.reserve(proposals.size());
  std::copy_if(proposals.begin(), proposals.end(), std::back_inserter(uncovered),
               [&](const Proposal& proposal) { return !covered_by_ranges(proposal, merged); });
  return uncovered;
}

std::string proposals_status_text(std::size_t count, std::optional<std::size_t> rank) {
  if (count == 0) {
    return "Propositions : toutes revues";
  }
  if (rank) {
    return "Propositions : " + std::to_string(*rank) + " / " + std::to_string(count);
  }
  return "Propositions : " + std::to_string(count);
}

} // namespace silences

#include "app/rules/proposal_rules.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(ProposalRules, AProposalIsCoveredWhenRangesHoldHalfOfIt) {
  const Proposal p{10.0, 12.0, ProposalKind::Noise, 0.5};
  const struct {
    const char* name;
    std::vector<std::optional<Region>> ranges;
    bool covered;
  } cases[] = {
      {"no range", {}, false},
      {"the same span", {Region{10.0, 12.0}}, true},
      {"a wider range", {Region{9.0, 13.0}}, true},
      {"a range a little short of it", {Region{10.2, 11.8}}, true},
      {"half of it", {Region{11.0, 14.0}}, true},
      {"less than half", {Region{11.1, 14.0}}, false},
      {"touching its end", {Region{12.0, 13.0}}, false},
      {"two pieces that make half", {Region{10.0, 10.5}, Region{11.5, 12.0}}, true},
      {"overlapping ranges counted once",
       {Region{10.0, 10.6}, Region{10.2, 10.8}, Region{10.3, 10.5}},
       false},
      {"unordered, with a row that reads no range",
       {Region{11.0, 12.5}, std::nullopt, Region{9.0, 10.1}},
       true},
      {"a reversed range", {Region{13.0, 9.0}}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uncovered_proposals({p}, c.ranges).empty(), c.covered) << c.name;
  }
}

TEST(ProposalRules, TheUncoveredKeepTheirOrder) {
  const std::vector<Proposal> proposals = {{1.0, 1.2, ProposalKind::Noise, 0.5},
                                           {3.0, 6.0, ProposalKind::Pause, 0.5},
                                           {7.0, 9.0, ProposalKind::Ring, 0.5}};
  const auto uncovered = uncovered_proposals(proposals, {Region{2.9, 6.1}});
  ASSERT_EQ(uncovered.size(), 2u);
  EXPECT_EQ(uncovered[0].start, 1.0);
  EXPECT_EQ(uncovered[1].start, 7.0);
  EXPECT_EQ(proposals_status_text(2), "Propositions : 2");
}

} // namespace
} // namespace silences

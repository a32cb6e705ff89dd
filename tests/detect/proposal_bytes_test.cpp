#include "detect/proposal_bytes.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

namespace silences {
namespace {

bool same(const std::vector<Proposal>& a, const std::vector<Proposal>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
    return x.start == y.start && x.end == y.end && x.kind == y.kind && x.score == y.score;
  });
}

TEST(ProposalBytes, GiveBackTheProposalsAndRefuseAnythingElse) {
  const std::vector<Proposal> ordered = {{0.5, 0.75, ProposalKind::Noise, 0.9},
                                         {0.8, 1.0 + 1.0 / 3, ProposalKind::Ring, 0.0},
                                         {2.0, 5.5, ProposalKind::Pause, 1.0}};
  for (const auto& list : {std::vector<Proposal>{}, ordered}) {
    const auto back = proposals_of_bytes(proposal_bytes(list));
    ASSERT_TRUE(back);
    EXPECT_TRUE(same(*back, list));
  }

  const std::string good = proposal_bytes(ordered);
  const auto spoiled = [&](std::size_t record, std::size_t field, const auto& value) {
    std::string bytes = good;
    std::memcpy(bytes.data() + 8 + record * 25 + field, &value, sizeof value);
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
  } refused[] = {
      {"empty", ""},
      {"short", good.substr(0, good.size() - 1)},
      {"longer", good + "x"},
      {"count too high", std::string(good).replace(4, 4, std::string("\x04\0\0\0", 4))},
      {"another detector's", std::string(good).replace(0, 4, std::string("\x01\0\0\0", 4))},
      {"the first detector's, which had no version", good.substr(4)},
      {"reversed", spoiled(0, 0, 1.0)},
      {"NaN start", spoiled(1, 0, std::nan(""))},
      {"infinite end", spoiled(2, 8, std::numeric_limits<double>::infinity())},
      {"overlapping the one before", spoiled(1, 0, 0.7)},
      {"unknown kind", spoiled(2, 16, std::uint8_t{3})},
      {"score above 1", spoiled(0, 17, 1.5)},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(proposals_of_bytes(c.bytes)) << c.name;
  }
}

} // namespace
} // namespace silences

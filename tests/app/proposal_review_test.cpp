#include "app/rules/proposal_review.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace silences {
namespace {

std::vector<Proposal> three_proposals() {
  return {{1.0, 1.5, ProposalKind::Noise, 0.9},
          {4.0, 7.0, ProposalKind::Pause, 0.8},
          {9.0, 9.2, ProposalKind::Ring, 0.7}};
}

// The loop as a user goes through it: each step acts, then the current proposal and the
// status's "k / n" are checked. An accept is the range the window adds, an undo its removal.
TEST(ProposalReview, TheLoopGoesNextPreviousAcceptsRejectsAndUndoes) {
  enum class Act { Next, Previous, Accept, UndoAccept, Reject, UndoReject };
  struct Step {
    Act act;
    std::optional<std::size_t> current; // after the step
    std::size_t rank;
    std::size_t count;
  };
  ProposalReview review;
  review.reset(three_proposals(), {});
  std::vector<std::optional<Region>> ranges;
  const double red_line = 2.0; // after the first proposal's start
  std::optional<std::size_t> undone;
  const std::vector<Step> steps = {
      {Act::Next, 1, 2, 3},
      {Act::Next, 2, 3, 3},
      {Act::Next, std::nullopt, 0, 3},
      {Act::Previous, 2, 3, 3},
      {Act::Previous, 1, 2, 3},
      {Act::Previous, 0, 1, 3},
      {Act::Previous, std::nullopt, 0, 3},
      {Act::Next, 1, 2, 3},
      {Act::Accept, 2, 2, 2},
      {Act::UndoAccept, 1, 2, 3},
      {Act::Reject, 2, 2, 2},
      {Act::Previous, 0, 1, 2},
      {Act::Reject, 2, 1, 1},
      {Act::UndoReject, 0, 1, 2},
      {Act::Reject, 2, 1, 1},
      {Act::Reject, std::nullopt, 0, 0},
  };
  int number = 0;
  for (const Step& step : steps) {
    ++number;
    const std::optional<std::size_t> now = review.current(ranges);
    switch (step.act) {
    case Act::Next:
      review.go_next(ranges, red_line);
      break;
    case Act::Previous:
      review.go_previous(ranges, red_line);
      break;
    case Act::Accept:
      ranges.emplace_back(Region{review.proposals()[*now].start, review.proposals()[*now].end});
      undone = now;
      review.go_next(ranges, red_line);
      break;
    case Act::UndoAccept:
      ranges.pop_back();
      review.set_current(undone);
      break;
    case Act::Reject:
      review.reject(*now);
      undone = now;
      review.go_next(ranges, red_line);
      break;
    case Act::UndoReject:
      review.unreject(*undone);
      review.set_current(undone);
      break;
    }
    EXPECT_EQ(review.current(ranges), step.current) << "step " << number;
    const ProposalReview::Place place = review.place(ranges);
    EXPECT_EQ(place.rank, step.rank) << "step " << number;
    EXPECT_EQ(place.count, step.count) << "step " << number;
  }
  EXPECT_TRUE(review.past_last());
}

TEST(ProposalReview, RejectionsNameProposalsToTheMillisecondAndKeepThoseThatNameNone) {
  ProposalReview review;
  // As read back from time texts: 1:000 to 1:500, and one of a proposal no longer found.
  review.reset(three_proposals(), {{3.0, 3.5}, {0.9995, 1.499}});
  EXPECT_TRUE(review.rejected(0));
  EXPECT_FALSE(review.rejected(1));
  EXPECT_FALSE(review.rejections_changed());
  EXPECT_EQ(review.shown_indices({}), (std::vector<std::size_t>{1, 2}));

  review.reject(2);
  review.reject(2);
  EXPECT_TRUE(review.rejections_changed());
  EXPECT_EQ(review.rejections(), (std::vector<Region>{{0.9995, 1.499}, {3.0, 3.5}, {9.0, 9.2}}));
  review.unreject(2);
  EXPECT_FALSE(review.rejections_changed());
  review.unreject(0);
  review.mark_saved();
  EXPECT_FALSE(review.rejections_changed());
  EXPECT_EQ(review.rejections(), (std::vector<Region>{{3.0, 3.5}}));
}

TEST(ProposalReview, WithNoneCurrentTheRedLineSaysWhereNextAndPreviousStart) {
  ProposalReview review;
  review.reset(three_proposals(), {});
  struct Case {
    double red_line;
    std::optional<std::size_t> next;
    std::optional<std::size_t> previous;
  };
  const std::vector<Case> cases = {
      {0.0, 0, std::nullopt}, {1.0, 0, std::nullopt}, {1.2, 1, 0}, {8.0, 2, 1},
      {9.5, std::nullopt, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(review.next({}, c.red_line), c.next) << c.red_line;
    EXPECT_EQ(review.previous({}, c.red_line), c.previous) << c.red_line;
  }
}

} // namespace
} // namespace silences

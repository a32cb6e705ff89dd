#pragma once

#include "detect/proposals.h"
#include "ranges/range_edit.h"
#include "ranges/range_lines.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace silences {

// A rejection names a proposal by its two times, kept as time texts (to the millisecond): it
// names every proposal whose start and end both lie within this of its own.
inline constexpr double kRejectionMatch = 0.0015;

// The review of one act's proposals: which the user rejected, which one is current, and where
// the review goes next. The proposals are indexed in their time order; those shown are neither
// rejected nor covered by a range, and the ranges are passed in at each question since the
// list changes under the review. No Qt; the window's undo history replays the changes.
class ProposalReview {
public:
  // The regions of the range list; lines that do not read have none. A proposal that they
  // cover (covered_by_ranges) is not shown.
  using Ranges = std::vector<std::optional<Region>>;

  // A new act: its proposals in time order, never overlapping, and the rejections read for it.
  // Nothing is current, and the rejections count as saved.
  void reset(std::vector<Proposal> proposals, std::vector<Region> rejections);
  // An act's proposals and its rejections arrive apart, in either order; each leaves the other
  // as it is, and nothing is current afterwards. The rejections count as saved.
  void set_proposals(std::vector<Proposal> proposals);
  void set_rejections(std::vector<Region> rejections);

  const std::vector<Proposal>& proposals() const { return _proposals; }
  bool rejected(std::size_t index) const;
  bool shown(std::size_t index, const Ranges& ranges) const;
  std::vector<std::size_t> shown_indices(const Ranges& ranges) const;

  // The current proposal, while it is shown.
  std::optional<std::size_t> current(const Ranges& ranges) const;
  void set_current(std::optional<std::size_t> index) {
    _current = index;
    _past_last = false;
  }

  // N: the first shown proposal after the current one, or, with none current, the first that
  // starts at or after `position` (the red line); none after the last one. Maj+N: the last
  // before the current one, or the last that starts before `position`; the last one after N
  // went past it.
  std::optional<std::size_t> next(const Ranges& ranges, double position) const;
  std::optional<std::size_t> previous(const Ranges& ranges, double position) const;
  // N and Maj+N: the proposal they give becomes current. When N finds none after the current
  // one, the review is past the last one until another becomes current.
  void go_next(const Ranges& ranges, double position);
  void go_previous(const Ranges& ranges, double position);
  bool past_last() const { return _past_last; }

  // The proposal at `index` leaves the review, or comes back to it (undo).
  void reject(std::size_t index);
  void unreject(std::size_t index);

  // The rejections to write, in time order: those read for the act, also those that name no
  // proposal found now, and those made since.
  const std::vector<Region>& rejections() const { return _rejections; }
  bool rejections_changed() const { return _rejections != _saved_rejections; }
  void mark_saved() { _saved_rejections = _rejections; }

  // "k / n": the current proposal's rank among those shown, from 1, and how many are shown.
  struct Place {
    std::size_t rank = 0; // 0 when none is current
    std::size_t count = 0;
  };
  Place place(const Ranges& ranges) const;

  // The proposals that the user did not reject, in time order, covered or not.
  std::vector<Proposal> unrejected() const;

private:
  std::optional<std::size_t> _rejection_of(std::size_t index) const;
  // Which proposals are shown, by index.
  std::vector<bool> _shown(const Ranges& ranges) const;

  std::vector<Proposal> _proposals;
  std::vector<Region> _rejections;
  std::vector<Region> _saved_rejections;
  std::optional<std::size_t> _current;
  bool _past_last = false;
};

// One decision of the review, kept so that it can be undone: the edits of the range list it
// made (an accept makes one, "Tout accepter" one per proposal, each against the list that the
// earlier ones left), the proposal it rejected, and the current proposal before and after.
struct ReviewDecision {
  std::vector<RangeEdit> edits;
  std::optional<std::size_t> rejected;
  std::optional<std::size_t> current_before;
  std::optional<std::size_t> current_after;
};

} // namespace silences

#include "app/rules/proposal_review.h"

#include <algorithm>
#include <cmath>

namespace silences {

bool covered_by_ranges(const Proposal& proposal, std::span<const std::optional<Region>> ranges) {
  const double slack = std::min(kCoverSlack, (proposal.end - proposal.start) / 2);
  const double from = proposal.start + slack;
  const double to = proposal.end - slack;
  return std::any_of(ranges.begin(), ranges.end(), [&](const std::optional<Region>& range) {
    return range && range->first <= from && range->second >= to;
  });
}

void ProposalReview::reset(std::vector<Proposal> proposals, std::vector<Region> rejections) {
  set_proposals(std::move(proposals));
  set_rejections(std::move(rejections));
}

void ProposalReview::set_proposals(std::vector<Proposal> proposals) {
  _proposals = std::move(proposals);
  set_current(std::nullopt);
}

void ProposalReview::set_rejections(std::vector<Region> rejections) {
  std::sort(rejections.begin(), rejections.end());
  _rejections = std::move(rejections);
  _saved_rejections = _rejections;
  set_current(std::nullopt);
}

std::optional<std::size_t> ProposalReview::_rejection_of(std::size_t index) const {
  const Proposal& proposal = _proposals[index];
  const auto named = [&](const Region& rejection) {
    return std::abs(rejection.first - proposal.start) <= kRejectionMatch &&
           std::abs(rejection.second - proposal.end) <= kRejectionMatch;
  };
  const auto found = std::find_if(_rejections.begin(), _rejections.end(), named);
  if (found == _rejections.end()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(found - _rejections.begin());
}

bool ProposalReview::rejected(std::size_t index) const {
  return _rejection_of(index).has_value();
}

bool ProposalReview::shown(std::size_t index, std::span<const std::optional<Region>> ranges) const {
  return !rejected(index) && !covered_by_ranges(_proposals[index], ranges);
}

std::vector<std::size_t>
ProposalReview::shown_indices(std::span<const std::optional<Region>> ranges) const {
  std::vector<std::size_t> indices;
  for (std::size_t index = 0; index < _proposals.size(); ++index) {
    if (shown(index, ranges)) {
      indices.push_back(index);
    }
  }
  return indices;
}

std::optional<std::size_t>
ProposalReview::current(std::span<const std::optional<Region>> ranges) const {
  if (_current && *_current < _proposals.size() && shown(*_current, ranges)) {
    return _current;
  }
  return std::nullopt;
}

std::optional<std::size_t> ProposalReview::next(std::span<const std::optional<Region>> ranges,
                                                double position) const {
  // The current one may have just left the review (accepted, rejected): its place still counts.
  const bool from_current = _current && *_current < _proposals.size();
  for (std::size_t index = 0; index < _proposals.size(); ++index) {
    const bool after = from_current ? index > *_current : _proposals[index].start >= position;
    if (after && shown(index, ranges)) {
      return index;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> ProposalReview::previous(std::span<const std::optional<Region>> ranges,
                                                    double position) const {
  const bool from_current = _current && *_current < _proposals.size();
  for (std::size_t index = _proposals.size(); index-- > 0;) {
    const bool before =
        _past_last || (from_current ? index < *_current : _proposals[index].start < position);
    if (before && shown(index, ranges)) {
      return index;
    }
  }
  return std::nullopt;
}

void ProposalReview::go_next(std::span<const std::optional<Region>> ranges, double position) {
  const std::optional<std::size_t> found = next(ranges, position);
  set_current(found);
  _past_last = !found;
}

void ProposalReview::go_previous(std::span<const std::optional<Region>> ranges, double position) {
  set_current(previous(ranges, position));
}

void ProposalReview::reject(std::size_t index) {
  if (rejected(index)) {
    return;
  }
  const Region rejection{_proposals[index].start, _proposals[index].end};
  _rejections.insert(std::upper_bound(_rejections.begin(), _rejections.end(), rejection),
                     rejection);
}

void ProposalReview::unreject(std::size_t index) {
  if (const std::optional<std::size_t> rejection = _rejection_of(index)) {
    _rejections.erase(_rejections.begin() + static_cast<std::ptrdiff_t>(*rejection));
  }
}

ProposalReview::Place ProposalReview::place(std::span<const std::optional<Region>> ranges) const {
  const std::vector<std::size_t> indices = shown_indices(ranges);
  Place where{0, indices.size()};
  if (const std::optional<std::size_t> now = current(ranges)) {
    where.rank = static_cast<std::size_t>(std::find(indices.begin(), indices.end(), *now) -
                                          indices.begin()) +
                 1;
  }
  return where;
}

} // namespace silences

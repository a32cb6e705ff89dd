#include "app/rules/proposal_review.h"

#include "app/rules/proposal_rules.h"

#include <algorithm>
#include <cmath>

namespace silences {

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

bool ProposalReview::shown(std::size_t index, const Ranges& ranges) const {
  return !rejected(index) && !covered_by_ranges(_proposals[index], merged_ranges(ranges));
}

std::vector<bool> ProposalReview::_shown(const Ranges& ranges) const {
  const std::vector<Region> merged = merged_ranges(ranges);
  std::vector<bool> shown(_proposals.size());
  for (std::size_t index = 0; index < _proposals.size(); ++index) {
    shown[index] = !rejected(index) && !covered_by_ranges(_proposals[index], merged);
  }
  return shown;
}

std::vector<Proposal> ProposalReview::unrejected() const {
  std::vector<Proposal> kept;
  for (std::size_t index = 0; index < _proposals.size(); ++index) {
    if (!rejected(index)) {
      kept.push_back(_proposals[index]);
    }
  }
  return kept;
}

std::vector<std::size_t> ProposalReview::shown_indices(const Ranges& ranges) const {
  const std::vector<bool> shown = _shown(ranges);
  std::vector<std::size_t> indices;
  for (std::size_t index = 0; index < _proposals.size(); ++index) {
    if (shown[index]) {
      indices.push_back(index);
    }
  }
  return indices;
}

std::optional<std::size_t> ProposalReview::current(const Ranges& ranges) const {
  if (_current && *_current < _proposals.size() && shown(*_current, ranges)) {
    return _current;
  }
  return std::nullopt;
}

std::optional<std::size_t> ProposalReview::next(const Ranges& ranges, double position) const {
  // The current one may have just left the review (accepted, rejected): its place still counts.
  const bool from_current = _current && *_current < _proposals.size();
  const std::vector<bool> shown = _shown(ranges);
  for (std::size_t index = 0; index < _proposals.size(); ++index) {
    const bool after = from_current ? index > *_current : _proposals[index].start >= position;
    if (after && shown[index]) {
      return index;
    }
  }
  return std::nullopt;
}

std::optional<std::size_t> ProposalReview::previous(const Ranges& ranges, double position) const {
  const bool from_current = _current && *_current < _proposals.size();
  const std::vector<bool> shown = _shown(ranges);
  for (std::size_t index = _proposals.size(); index-- > 0;) {
    const bool before =
        _past_last || (from_current ? index < *_current : _proposals[index].start < position);
    if (before && shown[index]) {
      return index;
    }
  }
  return std::nullopt;
}

void ProposalReview::go_next(const Ranges& ranges, double position) {
  const std::optional<std::size_t> found = next(ranges, position);
  set_current(found);
  _past_last = !found;
}

void ProposalReview::go_previous(const Ranges& ranges, double position) {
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

ProposalReview::Place ProposalReview::place(const Ranges& ranges) const {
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

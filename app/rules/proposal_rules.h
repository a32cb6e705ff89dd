#pragma once

#include "detect/proposals.h"
#include "ranges/range_lines.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace silences {

// Whether the ranges already take care of a proposal: they cover at least half of its length.
// A range drawn a little short of a cough, or the range that accepting the proposal made,
// both count; a range that only grazes a long pause does not. `sorted_merged` as
// merged_ranges gives it.
bool covered_by_ranges(const Proposal& proposal, const std::vector<Region>& sorted_merged);

// The proposals that the rows' ranges do not cover, in their order; rows that give no range
// are left out, the others may overlap and come in any order. O((P + R) log R).
std::vector<Proposal> uncovered_proposals(const std::vector<Proposal>& proposals,
                                          const std::vector<std::optional<Region>>& ranges);

// The ranges of the rows sorted by start with overlapping or touching ones merged, so that
// the covered length of a span is a sum over disjoint pieces.
std::vector<Region> merged_ranges(const std::vector<std::optional<Region>>& ranges);

// The status line of the proposals shown: "Propositions : {n}"; with the one under review, its
// rank from 1, "Propositions : {k} / {n}"; with none left, "Propositions : toutes revues".
std::string proposals_status_text(std::size_t count, std::optional<std::size_t> rank = {});

} // namespace silences

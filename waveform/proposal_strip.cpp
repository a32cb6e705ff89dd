#include "waveform/proposal_strip.h"

#include <algorithm>

namespace silences {

QColor proposal_color(ProposalKind kind) {
  switch (kind) {
  case ProposalKind::Noise:
    return {0x8e, 0x24, 0xaa}; // purple
  case ProposalKind::Ring:
    return {0x00, 0xac, 0xc1}; // cyan
  case ProposalKind::Pause:
    return {0x7c, 0xb3, 0x42}; // green
  }
  return {0x8e, 0x24, 0xaa};
}

QColor proposal_outline_color(ProposalKind kind) {
  return proposal_color(kind).darker(200);
}

QColor proposal_tint_color(ProposalKind kind) {
  QColor tint = proposal_color(kind);
  tint.setAlpha(40);
  return tint;
}

std::optional<BandColumns> proposal_columns(double start, double end, const TimeAxis& axis) {
  const double vs = std::max(start, axis.start);
  const double ve = std::min(end, axis.end);
  if (!(ve > vs) || !(axis.span() > 0.0) || axis.width <= 0) {
    return std::nullopt;
  }
  BandColumns columns{axis.clamped_column(vs), axis.clamped_column(ve)};
  if (columns.x2 - columns.x1 < PROPOSAL_MIN_WIDTH) {
    columns.x2 = std::min(columns.x1 + PROPOSAL_MIN_WIDTH, axis.width);
    columns.x1 = std::max(0, columns.x2 - PROPOSAL_MIN_WIDTH);
  }
  return columns;
}

namespace {

// The rectangle over a proposal's columns, from the top down to `bottom`; none when it is out of
// the view.
std::optional<CanvasItem> proposal_rect(const Proposal& proposal, const TimeAxis& axis, int bottom,
                                        QColor color) {
  const auto columns = proposal_columns(proposal.start, proposal.end, axis);
  if (!columns) {
    return std::nullopt;
  }
  CanvasItem rect;
  rect.kind = CanvasItem::Kind::Rect;
  rect.x1 = columns->x1;
  rect.x2 = columns->x2;
  rect.y2 = bottom;
  rect.color = color;
  return rect;
}

} // namespace

void append_proposal_tint(std::vector<CanvasItem>& items, const Proposal& current,
                          const TimeAxis& axis, int h) {
  if (auto tint = proposal_rect(current, axis, h, proposal_tint_color(current.kind))) {
    items.push_back(*tint);
  }
}

void append_proposal_strip(std::vector<CanvasItem>& items, const std::vector<Proposal>& proposals,
                           std::optional<std::size_t> current, const TimeAxis& axis) {
  for (std::size_t i = 0; i < proposals.size(); ++i) {
    const Proposal& proposal = proposals[i];
    auto band = proposal_rect(proposal, axis, PROPOSAL_STRIP_HEIGHT, proposal_color(proposal.kind));
    if (!band) {
      continue;
    }
    band->radius = PROPOSAL_BAND_RADIUS;
    if (i == current) {
      band->outline = proposal_outline_color(proposal.kind);
    }
    items.push_back(*band);
  }
}

} // namespace silences

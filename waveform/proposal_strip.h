#pragma once

#include "detect/proposals.h"
#include "waveform/canvas_item.h"
#include "waveform/time_axis.h"

#include <QColor>
#include <cstddef>
#include <optional>
#include <vector>

namespace silences {

// The proposals' layer of the waveform area: a strip along its top with one rounded band per
// proposal in its kind's colour, and, for the proposal under review, a darker outline on its
// band and a light tint of its span over the whole height.

inline constexpr int PROPOSAL_STRIP_HEIGHT = 10; // pixels, from the top of the area
inline constexpr int PROPOSAL_BAND_RADIUS = 3;
inline constexpr int PROPOSAL_MIN_WIDTH = 3; // a band narrower in view still shows this wide

// A colour per kind, apart from the grey ranges, the orange marker, the red line and the blue
// waveform.
QColor proposal_color(ProposalKind kind);
QColor proposal_outline_color(ProposalKind kind); // the outline of the current proposal
QColor proposal_tint_color(ProposalKind kind);    // the tint of its span, mostly transparent

// Where a band of [start, end] falls: columns [x1, x2) of the axis, its ends clipped to the view
// and x2 held at least PROPOSAL_MIN_WIDTH after x1 (the band then ending at the area's right
// edge at most, and starting that much before it). No value when [start, end] does not meet
// the view, is reversed or NaN, or the axis has no span.
struct BandColumns {
  int x1 = 0;
  int x2 = 0;
  bool operator==(const BandColumns&) const = default;
};
std::optional<BandColumns> proposal_columns(double start, double end, const TimeAxis& axis);

// The tint of `current` over the height h, to lie under the waveform's columns; nothing when
// it is out of view.
void append_proposal_tint(std::vector<CanvasItem>& items, const Proposal& current,
                          const TimeAxis& axis, int h);
// The strip's bands, in the proposals' order; `current`, an index into proposals, gets the
// outline.
void append_proposal_strip(std::vector<CanvasItem>& items, const std::vector<Proposal>& proposals,
                           std::optional<std::size_t> current, const TimeAxis& axis);

} // namespace silences

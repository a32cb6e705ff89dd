#pragma once

#include <optional>

namespace silences {

// Where a wheel zoom starts the new view of span new_span, given the view before the zoom.
// A marker inside the view lands at 10 % of the new span; else a playback position inside the
// view is centred; a reference outside the view never pulls the view: the zoom then goes
// about the centre. With neither, a view that begins at the start of the timeline stays
// there. playback_pos is the playback position as the transport reports it (no value when
// there is none); it is not consulted while a marker is set.
double compute_zoom_start(double new_span, double view_start, double view_end,
                          std::optional<double> marker, std::optional<double> playback_pos);

} // namespace silences

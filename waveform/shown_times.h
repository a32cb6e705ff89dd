#pragma once

#include "waveform/time_axis.h"

#include <optional>

namespace silences {

// What the waveform area shows of the timeline, for the widgets that follow it (the time
// ruler): the time axis of the area, no value while the placeholder shows; and the marker and
// the playback cursor it holds, no value without a loaded recording.
struct ShownTimes {
  std::optional<TimeAxis> axis;
  std::optional<double> marker;
  std::optional<double> cursor;
  bool operator==(const ShownTimes&) const = default;
};

} // namespace silences

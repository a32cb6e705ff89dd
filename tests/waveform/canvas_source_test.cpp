#include "waveform/canvas_source.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace silences {
namespace {

TEST(CanvasSource, EachSourceAnswersForItsTimelineItsAxisAndItsPositions) {
  const auto buffer = std::make_shared<const SampleBuffer>(std::vector<float>(90 * SR, 0.1f));
  const auto peaks = std::make_shared<const BlockIndex>(buffer->index());
  const TimeAxis view{10.0, 20.0, 400};
  const TimeAxis whole_preview{0.0, 3600.0, 400};
  struct Case {
    const char* name;
    CanvasSource source;
    double timeline;
    bool over_view;
    std::optional<TimeAxis> axis;
    bool positions;
  };
  const Case cases[] = {
      {"nothing", EmptySource{}, 0.0, false, std::nullopt, false},
      {"a preview: the whole recording, apart from the view", LoadingSource{LoadingPreview(3600.0)},
       0.0, false, whole_preview, false},
      {"cached peaks: nothing to point at yet", PeaksSource{peaks}, 90.0, true, view, false},
      {"samples", SamplesSource{buffer, 90.0}, 90.0, true, view, true},
      {"samples over an empty timeline", SamplesSource{buffer, 0.0}, 0.0, true, view, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(timeline(c.source), c.timeline);
    EXPECT_EQ(over_view(c.source), c.over_view);
    const ShownTimes shown = shown_times(c.source, view, 12.0, 15.0);
    EXPECT_EQ(shown.axis, c.axis);
    EXPECT_EQ(shown.marker, c.positions ? std::optional(12.0) : std::nullopt);
    EXPECT_EQ(shown.cursor, c.positions ? std::optional(15.0) : std::nullopt);
  }
  EXPECT_EQ(drawn_from(SamplesSource{buffer, 90.0}), buffer);
  EXPECT_EQ(drawn_from(PeaksSource{peaks}), peaks);
  EXPECT_EQ(drawn_from(EmptySource{}), nullptr);
}

} // namespace
} // namespace silences

#include "app/rules/pointer_rules.h"

#include <gtest/gtest.h>
#include <vector>

namespace silences {
namespace {

// 0 to 10 s over 1000 px: 100 px per second.
constexpr TimeAxis kView{0.0, 10.0, 1000};

struct PressCase {
  const char* name;
  TimeAxis view;
  int x;
  bool playing;
  double play_offset;
  std::optional<double> marker;
  DragMode mode;
  bool move_marker;
};

TEST(PointerRules, PressDecision) {
  const PressCase cases[] = {
      {"red line reach 10 px, left end", kView, 190, false, 2.0, std::nullopt, DragMode::Playback,
       false},
      {"red line reach 10 px, right end", kView, 210, false, 2.0, std::nullopt, DragMode::Playback,
       false},
      {"11 px from the red line", kView, 211, false, 2.0, std::nullopt, DragMode::Marker, true},
      {"red line cannot be grabbed while playing", kView, 200, true, 2.0, std::nullopt,
       DragMode::Marker, true},
      {"marker reach 8 px, left end", kView, 492, false, 0.0, 5.0, DragMode::Marker, false},
      {"marker reach 8 px, right end", kView, 508, false, 0.0, 5.0, DragMode::Marker, false},
      {"9 px from the marker moves it", kView, 491, false, 0.0, 5.0, DragMode::Marker, true},
      {"both in reach: the red line wins", kView, 205, false, 2.0, 2.05, DragMode::Playback, false},
      {"while playing the marker is taken", kView, 205, true, 2.0, 2.05, DragMode::Marker, false},
      {"position 0 grabbable at the left edge", kView, 10, false, 0.0, std::nullopt,
       DragMode::Playback, false},
      {"red line left of the view", TimeAxis{1.0, 11.0, 1000}, 0, false, 0.95, std::nullopt,
       DragMode::Marker, true},
      {"marker right of the view", TimeAxis{1.0, 11.0, 1000}, 1000, false, 0.0, 11.05,
       DragMode::Marker, true},
      {"marker exactly at column w", TimeAxis{1.0, 11.0, 1000}, 995, false, 0.0, 11.0,
       DragMode::Marker, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decision =
        decide_press(c.x, PressScene{c.view, c.playing, c.play_offset, c.marker, {}, false});
    ASSERT_TRUE(decision.has_value());
    EXPECT_EQ(decision->mode, c.mode);
    EXPECT_EQ(decision->move_marker, c.move_marker);
  }
}

TEST(PointerRules, PressIgnoredWithoutViewOrWidth) {
  for (const TimeAxis& view :
       {TimeAxis{3.0, 3.0, 1000}, TimeAxis{3.0, 2.0, 1000}, TimeAxis{0.0, 10.0, 0}}) {
    for (const bool range_key : {false, true}) {
      EXPECT_FALSE(decide_press(5, PressScene{view, false, 0.0, std::nullopt, {}, range_key}));
      EXPECT_FALSE(
          band_at(5, view, std::vector<std::optional<Region>>{Region{0.0, 10.0}}, std::nullopt));
    }
  }
}

TEST(PointerRules, QuickClickIsStrictOnBothBounds) {
  struct {
    double elapsed;
    int moved;
    bool quick;
  } const cases[] = {
      {0.29, 3, true}, {0.30, 3, false}, {0.29, 4, false}, {0.0, -3, true}, {0.29, -4, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_quick_click(c.elapsed, c.moved), c.quick) << c.elapsed << " s, " << c.moved;
}

// The selected band 3..5 s over 0..10 s on 1000 px: its edges at columns 300 and 500.
constexpr Region kSelected{3.0, 5.0};

struct ScenePressCase {
  const char* name;
  int x;
  bool playing;
  double play_offset;
  std::optional<double> marker;
  std::optional<Region> selected;
  bool range_key;
  DragMode mode;
  bool move_marker;
  RangeEdge edge;
};

TEST(PointerRules, PressTargetsWithTheSelectedRangeAndMaj) {
  using enum DragMode;
  const auto S = RangeEdge::Start;
  const auto E = RangeEdge::End;
  const std::nullopt_t none = std::nullopt;
  const ScenePressCase cases[] = {
      {"start edge, 6 px left", 294, false, 0.0, none, kSelected, false, RangeEdge, false, S},
      {"start edge, 6 px right", 306, false, 0.0, none, kSelected, false, RangeEdge, false, S},
      {"7 px from the start edge moves the marker", 293, false, 0.0, none, kSelected, false, Marker,
       true, S},
      {"end edge, 6 px right", 506, false, 0.0, none, kSelected, false, RangeEdge, false, E},
      {"end edge, 6 px left", 494, false, 0.0, none, kSelected, false, RangeEdge, false, E},
      {"no selected line: an edge is a plain press", 300, false, 0.0, none, none, false, Marker,
       true, S},
      {"red line within reach wins over the edge", 300, false, 2.95, none, kSelected, false,
       Playback, false, S},
      {"while playing the red line yields to the edge", 300, true, 2.95, none, kSelected, false,
       RangeEdge, false, S},
      {"marker within reach wins over the edge", 500, false, 0.0, 5.05, kSelected, false, Marker,
       false, S},
      {"inside the band, out of every reach", 400, false, 0.0, none, kSelected, false, Marker, true,
       S},
      {"narrow band: the nearer edge", 303, false, 0.0, none, Region{3.0, 3.08}, false, RangeEdge,
       false, S},
      {"narrow band: the nearer edge is the end", 305, false, 0.0, none, Region{3.0, 3.08}, false,
       RangeEdge, false, E},
      {"narrow band: a tie takes the end", 304, false, 0.0, none, Region{3.0, 3.08}, false,
       RangeEdge, false, E},
      {"edge left of the view cannot be grabbed", 0, true, 0.0, none, Region{-0.05, 5.0}, false,
       Marker, true, S},
      {"Maj on the red line starts a range", 200, false, 2.0, none, none, true, NewRange, false, S},
      {"Maj on the marker starts a range", 500, false, 0.0, 5.0, none, true, NewRange, false, S},
      {"Maj on an edge starts a range", 300, false, 0.0, none, kSelected, true, NewRange, false, S},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decision = decide_press(
        c.x, PressScene{kView, c.playing, c.play_offset, c.marker, c.selected, c.range_key});
    ASSERT_TRUE(decision.has_value());
    EXPECT_EQ(decision->mode, c.mode);
    EXPECT_EQ(decision->move_marker, c.move_marker);
    if (c.mode == RangeEdge) {
      EXPECT_EQ(decision->edge, c.edge);
    }
  }
}

TEST(PointerRules, BandUnderThePointer) {
  // Bands 1..2, 1.5..4 (over the first), 6..6.004 (under a pixel), 8..12 (past the view end),
  // then a line that does not read.
  const std::vector<std::optional<Region>> bands{
      Region{1.0, 2.0}, Region{1.5, 4.0}, Region{6.0, 6.004}, Region{8.0, 12.0}, std::nullopt};
  struct {
    int x;
    std::optional<std::size_t> selected;
    std::optional<std::size_t> band;
  } const cases[] = {
      {100, std::nullopt, 0},            // the start column is on the band
      {149, std::nullopt, 0},            // below the second band's start
      {150, std::nullopt, 1},            // the later band is drawn over the earlier
      {150, 0, 0},                       // the selected band is drawn over both
      {399, 3, 1},                       // a selected band elsewhere changes nothing here
      {400, std::nullopt, std::nullopt}, // the end column is past the band
      {99, std::nullopt, std::nullopt},
      {600, std::nullopt, std::nullopt}, // a band narrower than a pixel is not drawn
      {999, std::nullopt, 3},
      {1000, std::nullopt, std::nullopt}, // the band is clipped at the view's end
      {150, 9, 1},                        // a selected index past the list is ignored
      {150, 4, 1},                        // so is a selected line that does not read
  };
  for (const auto& c : cases) {
    EXPECT_EQ(band_at(c.x, kView, bands, c.selected), c.band)
        << "x " << c.x << ", selected " << c.selected.value_or(99);
  }
}

TEST(PointerRules, RangesMadeAndReshapedByADrag) {
  struct {
    const char* name;
    RangeDrag drag;
    int release_x;
    std::optional<std::string> added;
  } const new_ranges[] = {
      {"dragged right", {2.0, 5.0, 200}, 500, "0:02:000  ->  0:05:000"},
      {"dragged left", {5.0, 2.0, 500}, 200, "0:02:000  ->  0:05:000"},
      {"3 px of travel is a drag", {2.0, 2.03, 200}, 203, "0:02:000  ->  0:02:030"},
      {"2 px of travel is a click", {2.0, 2.02, 200}, 202, std::nullopt},
      {"back near the press is a click", {2.0, 2.01, 200}, 198, std::nullopt},
      {"held at the start of the recording", {0.0, 0.0, 2}, -300, std::nullopt},
      {"rounded to the nearest millisecond",
       {95.8286, 61.0009, 9000},
       6000,
       "1:01:001  ->  1:35:829"},
      {"both round to one millisecond", {2.0, 2.0004, 200}, 260, std::nullopt},
  };
  for (const auto& c : new_ranges) {
    EXPECT_EQ(released_new_line(c.drag, c.release_x), c.added) << c.name;
  }

  // The line as a file holds it: 1:35:829 is read as a double just below 95.829.
  const std::string line = "0:03:000  ->  1:35:829";
  const double end = 95.829;
  struct {
    const char* name;
    RangeDrag drag;
    std::string held_text;
    std::optional<std::string> replacement;
  } const edges[] = {
      {"start dragged left", {end, 2.5004, 300}, "1:35:829", "0:02:500  ->  1:35:829"},
      {"end dragged right", {3.0, 99.9996, 9583}, "0:03:000", "0:03:000  ->  1:40:000"},
      {"start dragged past the end swaps", {end, 97.0, 300}, "1:35:829", "1:35:829  ->  1:37:000"},
      {"end dragged past the start swaps", {3.0, 1.0, 9583}, "0:03:000", "0:01:000  ->  0:03:000"},
      {"no motion leaves the line", {end, 3.0, 300}, "1:35:829", std::nullopt},
      {"dragged onto the other edge", {end, 95.8293, 300}, "1:35:829", std::nullopt},
      {"a hand-written text is kept", {75.0, 10.0, 300}, "0:75:000", "0:10:000  ->  0:75:000"},
  };
  for (const auto& c : edges) {
    EXPECT_EQ(released_edge_line(c.drag, c.held_text, line), c.replacement) << c.name;
  }
}

TEST(PointerRules, AnEdgeUnderTheMarkerOrTheRedLineIsTakenFirst) {
  // The selected band 2 s to 5 s, as "Ajouter" leaves it with the marker and the red line on
  // its edges; 100 px per second.
  const Region band{2.0, 5.0};
  struct {
    const char* name;
    int x;
    bool playing;
    double play_offset;
    std::optional<double> marker;
    DragMode mode;
    RangeEdge edge;
  } const cases[] = {
      {"red line on the start", 203, false, 2.0, 5.0, DragMode::RangeEdge, RangeEdge::Start},
      {"marker on the end", 497, false, 2.0, 5.0, DragMode::RangeEdge, RangeEdge::End},
      {"marker 1 px beside the end", 500, false, 0.0, 5.015, DragMode::RangeEdge, RangeEdge::End},
      {"marker 2 px beside the end", 500, false, 0.0, 5.025, DragMode::Marker, RangeEdge::Start},
      {"beyond the edge's reach the line", 208, false, 2.0, std::nullopt, DragMode::Playback,
       RangeEdge::Start},
      {"a playing red line covers nothing", 200, true, 2.0, std::nullopt, DragMode::RangeEdge,
       RangeEdge::Start},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto decision =
        decide_press(c.x, PressScene{kView, c.playing, c.play_offset, c.marker, band, false});
    ASSERT_TRUE(decision.has_value());
    EXPECT_EQ(decision->mode, c.mode);
    if (c.mode == DragMode::RangeEdge) {
      EXPECT_EQ(decision->edge, c.edge);
    }
  }
}

} // namespace
} // namespace silences

#include "app/pointer_rules.h"

#include <gtest/gtest.h>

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
    const auto decision = decide_press(c.x, c.view, c.playing, c.play_offset, c.marker);
    ASSERT_TRUE(decision.has_value());
    EXPECT_EQ(decision->mode, c.mode);
    EXPECT_EQ(decision->move_marker, c.move_marker);
  }
}

TEST(PointerRules, PressIgnoredWithoutViewOrWidth) {
  EXPECT_FALSE(decide_press(5, TimeAxis{3.0, 3.0, 1000}, false, 0.0, std::nullopt));
  EXPECT_FALSE(decide_press(5, TimeAxis{3.0, 2.0, 1000}, false, 0.0, std::nullopt));
  EXPECT_FALSE(decide_press(5, TimeAxis{0.0, 10.0, 0}, false, 0.0, std::nullopt));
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

} // namespace
} // namespace silences

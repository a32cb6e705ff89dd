#include "app/rules/zoom_pivot.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(ZoomPivot, ReferenceInsideTheViewAnchorsTheZoom) {
  struct {
    const char* name;
    double view_start, view_end;
    std::optional<double> marker, playback;
    double expected;
  } const cases[] = {
      {"marker inside: at 10 % of the new span", 8, 24, 12.0, std::nullopt, 11.2},
      {"marker outside: about the centre", 8, 24, 30.0, std::nullopt, 12.0},
      {"marker outside wins over a position inside", 8, 24, 30.0, 20.0, 12.0},
      {"marker on the view's edge counts as inside", 8, 24, 24.0, std::nullopt, 23.2},
      {"position inside: centred", 8, 24, std::nullopt, 20.0, 16.0},
      {"position outside: about the centre", 8, 24, std::nullopt, 40.0, 12.0},
      {"nothing: about the centre", 8, 24, std::nullopt, std::nullopt, 12.0},
      {"nothing, view at the start: stays at 0", 0, 16, std::nullopt, std::nullopt, 0.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(compute_zoom_start(8.0, c.view_start, c.view_end, c.marker, c.playback),
                     c.expected)
        << c.name;
}

} // namespace
} // namespace silences

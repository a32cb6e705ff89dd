#include "app/rules/transport_rules.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(TransportRules, PlayPosition) {
  struct Case {
    bool playing;
    double offset, start, now, duration;
    std::optional<double> position;
  };
  const std::vector<Case> cases = {
      {true, 2.0, 10.0, 11.5, 60.0, 3.5},            // live position
      {true, 59.0, 10.0, 12.0, 60.0, 60.0},          // capped at the duration
      {false, 4.25, 0.0, 99.0, 60.0, 4.25},          // paused
      {false, 0.0, 0.0, 99.0, 60.0, std::nullopt},   // stopped
      {false, 1e-10, 0.0, 99.0, 60.0, std::nullopt}, // within the tolerance of 0
      {true, 0.0, 10.0, 10.0, 60.0, 0.0},            // playing from 0 has a position
  };
  for (const Case& c : cases) {
    EXPECT_EQ(play_position(c.playing, c.offset, c.start, c.now, c.duration), c.position)
        << c.playing << " " << c.offset;
  }
}

TEST(TransportRules, ResumeOffset) {
  struct Case {
    double offset, duration;
    std::optional<double> marker;
    double start;
  };
  const std::vector<Case> cases = {
      {0.0, 60.0, std::nullopt, 0.0},  // stopped, no marker: from the start
      {0.0, 60.0, 12.5, 12.5},         // stopped with a marker: from the marker
      {7.0, 60.0, 12.5, 7.0},          // paused: resumes where it is, whatever the marker
      {60.0, 60.0, 12.5, 12.5},        // paused at the end: back to the marker
      {60.0, 60.0, std::nullopt, 0.0}, // paused at the end, no marker: back to 0
      {0.0, 60.0, 60.0, 60.0},         // marker at the very end
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(resume_offset(c.offset, c.duration, c.marker), c.start) << c.offset;
  }
}

TEST(TransportRules, PausedOffset) {
  EXPECT_DOUBLE_EQ(paused_offset(2.0, 1.5, 60.0), 3.5);
  EXPECT_DOUBLE_EQ(paused_offset(59.0, 3.0, 60.0), 60.0);
}

TEST(TransportRules, Paging) {
  struct Case {
    double pos, start, end;
    bool page;
  };
  const std::vector<Case> cases = {
      {10.0, 0.0, 20.0, false}, {18.99, 0.0, 20.0, false}, {19.0, 0.0, 20.0, true},
      {20.0, 0.0, 20.0, true},  {20.01, 0.0, 20.0, false}, // past the view: never followed
      {5.0, 10.0, 30.0, false},                            // before the view
  };
  for (const Case& c : cases) {
    EXPECT_EQ(should_page(c.pos, c.start, c.end), c.page) << c.pos;
  }
}

TEST(TransportRules, ListenSpanAndTheTickThatEndsIt) {
  struct SpanCase {
    double start, end, duration, from, until;
  };
  const std::vector<SpanCase> spans = {
      {10.0, 12.0, 60.0, 8.0, 14.0},  // two seconds each side
      {1.0, 3.0, 60.0, 0.0, 5.0},     // held at the start of the recording
      {57.0, 59.5, 60.0, 55.0, 60.0}, // and at its end
  };
  for (const SpanCase& c : spans) {
    const ListenSpan span = listen_span(c.start, c.end, c.duration);
    EXPECT_DOUBLE_EQ(span.from, c.from) << c.start;
    EXPECT_DOUBLE_EQ(span.until, c.until) << c.start;
  }

  struct TickCase {
    double pos;
    std::optional<double> until;
    int ms;
  };
  const std::vector<TickCase> ticks = {
      {3.0, std::nullopt, kTickMs}, // an unbounded playback ticks at the period
      {3.0, 14.0, kTickMs},         // far from its end
      {13.98, 14.0, 20},            // lands on the end
      {13.9999, 14.0, 1},           // a fraction of a millisecond is rounded up
      {14.5, 14.0, 0},              // already past it
  };
  for (const TickCase& c : ticks) {
    EXPECT_EQ(next_tick_ms(c.pos, c.until), c.ms) << c.pos;
  }
}

} // namespace
} // namespace silences

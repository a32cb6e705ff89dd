#include "detect/proposal_scanner.h"
#include "detect/proposals.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace silences {
namespace {

// Small recordings made of a room's hiss and the sounds laid over it.
class Recording {
public:
  Recording(double seconds, int rate, double room_level = 0.003)
      : rate_(rate), samples_(static_cast<std::size_t>(seconds * rate)) {
    for (float& sample : samples_) {
      sample = static_cast<float>(room_level * noise());
    }
  }

  int rate() const { return rate_; }
  std::vector<float>& samples() { return samples_; }

  // A click: a few milliseconds of noise that ring down in 20 ms.
  Recording& click(double at, double level) {
    return lay(at, 0.15, [&](double t) { return level * noise() * std::exp(-t / 0.02); });
  }
  // A cough: noise that rises in 15 ms and dies away in about 100 ms.
  Recording& cough(double at, double level) {
    return lay(at, 0.35, [&](double t) {
      return level * noise() * std::min(1.0, t / 0.015) * std::exp(-t / 0.08);
    });
  }
  // A struck object: a click that sets two modes ringing down at their own pitches, each in
  // its decay time (seconds to fall by 1/e).
  Recording& struck(double at, double level, double low_decay = 0.06, double high_decay = 0.04) {
    return lay(at, 0.4, [&](double t) {
      const double click = t < 0.003 ? noise() * (1 - t / 0.003) : 0.0;
      const double modes =
          std::sin(2 * std::numbers::pi * 1300 * t) * std::exp(-t / low_decay) +
          0.6 * std::sin(2 * std::numbers::pi * 2700 * t) * std::exp(-t / high_decay);
      return level * (click + modes);
    });
  }
  // A held tone, as a telephone's ring.
  Recording& tone(double at, double seconds, double hz, double level) {
    return lay(at, seconds,
               [&](double t) { return level * std::sin(2 * std::numbers::pi * hz * t); });
  }
  // A telephone's busy tone: two tones beating for half a second, then their echo in the room,
  // dying away in about 50 ms.
  Recording& busy_tone(double at, double level) {
    return lay(at, 0.8, [&](double t) {
      const double echo = t < 0.5 ? 1.0 : std::exp(-(t - 0.5) / 0.05);
      return level * echo * 0.5 *
             (std::sin(2 * std::numbers::pi * 480 * t) + std::sin(2 * std::numbers::pi * 620 * t));
    });
  }
  // Something like a voice: harmonics of a pitch that glides, in syllables of a quarter second.
  Recording& speech(double at, double seconds, double level) {
    double phase = 0;
    return lay(at, seconds, [&](double t) {
      const double pitch = 120 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
      phase += 2 * std::numbers::pi * pitch / rate_;
      double value = 0;
      for (int h = 1; h <= 12; ++h) {
        value += std::sin(h * phase) / h;
      }
      const double syllables = std::pow(std::sin(std::numbers::pi * 4 * t), 2);
      return level * 0.5 * value * syllables;
    });
  }

  // A shout's first word alone: a vowel of 120 ms at a high pitch that falls fast, its power
  // in the harmonics near a formant at 900 Hz, then the room's echo of it, which keeps the
  // formant but not the pitch.
  Recording& shout(double at, double level) {
    double phase = 0;
    lay(at, 0.12, [&](double t) {
      const double pitch = 360 - 500 * t;
      phase += 2 * std::numbers::pi * pitch / rate_;
      double value = 0;
      for (int h = 1; h <= 16; ++h) {
        const double formant = std::exp(-std::pow((h * pitch - 900) / 200, 2));
        value += (formant + 0.05 / h) * std::sin(h * phase);
      }
      return level * 0.3 * value * std::min({1.0, t / 0.01, (0.12 - t) / 0.02});
    });
    const double pole = 0.97;
    const double turn = 2 * pole * std::cos(2 * std::numbers::pi * 900 / rate_);
    double y1 = 0;
    double y2 = 0;
    return lay(at + 0.1, 0.4, [&](double t) {
      const double y = noise() + turn * y1 - pole * pole * y2;
      y2 = y1;
      y1 = y;
      return level * 0.02 * y * std::exp(-t / 0.07);
    });
  }

private:
  template <typename Sound> Recording& lay(double at, double seconds, Sound sound) {
    const auto first = static_cast<std::size_t>(at * rate_);
    const auto count = static_cast<std::size_t>(seconds * rate_);
    for (std::size_t i = 0; i < count && first + i < samples_.size(); ++i) {
      samples_[first + i] += static_cast<float>(sound(static_cast<double>(i) / rate_));
    }
    return *this;
  }

  // Deterministic noise, roughly uniform in -1..1.
  double noise() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state_ >> 11) / static_cast<double>(1ull << 52) - 1.0;
  }

  int rate_;
  std::vector<float> samples_;
  std::uint64_t state_ = 12345;
};

struct Expected {
  ProposalKind kind;
  double start;
  double end;
};

struct Case {
  std::string name;
  std::vector<float> samples;
  int rate;
  std::vector<Expected> expected; // every proposal, in order
};

std::string text(ProposalKind kind) {
  return kind == ProposalKind::Noise ? "Noise" : kind == ProposalKind::Ring ? "Ring" : "Pause";
}

// What every result must be: in time order, apart, each with end > start inside the recording
// and a score in 0..1.
void expect_well_formed(const std::vector<Proposal>& proposals, double duration) {
  for (std::size_t i = 0; i < proposals.size(); ++i) {
    const Proposal& p = proposals[i];
    EXPECT_GE(p.start, 0.0);
    EXPECT_GT(p.end, p.start);
    EXPECT_LE(p.end, duration);
    EXPECT_GE(p.score, 0.0);
    EXPECT_LE(p.score, 1.0);
    if (i > 0) {
      EXPECT_GE(p.start, proposals[i - 1].end) << "overlap at " << p.start;
    }
  }
}

std::vector<Case> cases() {
  constexpr int rate = 22050;
  std::vector<Case> all;
  const auto add = [&](std::string name, Recording& r, std::vector<Expected> expected) {
    all.push_back({std::move(name), r.samples(), r.rate(), std::move(expected)});
  };
  {
    Recording r(3, rate);
    add("a click", r.click(1.5, 0.5), {{ProposalKind::Noise, 1.5, 1.6}});
  }
  {
    Recording r(3, 44100);
    add("a click at 44.1 kHz", r.click(1.5, 0.5), {{ProposalKind::Noise, 1.5, 1.6}});
  }
  {
    Recording r(3, 8000);
    add("a click at 8 kHz", r.click(1.5, 0.5), {{ProposalKind::Noise, 1.5, 1.6}});
  }
  {
    Recording r(3, rate);
    add("a cough-like burst", r.cough(1.2, 0.3), {{ProposalKind::Noise, 1.2, 1.5}});
  }
  {
    Recording r(5, rate);
    r.tone(1.0, 0.8, 900, 0.2).tone(2.2, 0.8, 900, 0.2).tone(3.4, 0.8, 900, 0.2);
    add("a ring with repeats is one ring", r, {{ProposalKind::Ring, 1.0, 4.2}});
  }
  {
    Recording r(5, rate);
    r.busy_tone(1.0, 0.2).busy_tone(2.0, 0.2).busy_tone(3.0, 0.2);
    add("a busy tone, periodic at a still pitch, is one ring", r, {{ProposalKind::Ring, 1.0, 3.8}});
  }
  {
    Recording r(4, rate);
    r.tone(1.0, 0.3, 8000, 0.05).tone(1.6, 0.3, 8000, 0.05).tone(2.6, 0.2, 8000, 0.05);
    add("high beeps at an uneven pace, the last cut short, are one ring", r,
        {{ProposalKind::Ring, 1.0, 2.8}});
  }
  {
    Recording r(7, rate);
    r.speech(0, 2, 0.3).speech(5, 2, 0.3);
    add("a pause between lines", r, {{ProposalKind::Pause, 2.0, 5.0}});
  }
  {
    Recording r(3, rate);
    r.click(0.6, 0.5).click(1.0, 0.5).click(1.4, 0.5);
    add("claps at an even pace are noises, not a ring", r,
        {{ProposalKind::Noise, 0.6, 0.7},
         {ProposalKind::Noise, 1.0, 1.1},
         {ProposalKind::Noise, 1.4, 1.5}});
  }
  {
    Recording r(6, rate);
    r.speech(0.5, 1.5, 0.3).speech(2.5, 1.5, 0.9).speech(4.3, 1.5, 0.05);
    add("speech, loud or quiet, is not proposed", r, {});
  }
  {
    Recording r(3, rate);
    add("a shout's first word alone is speech", r.shout(1.2, 0.6), {});
  }
  {
    Recording r(4, rate);
    r.speech(0.5, 3, 0.3).cough(2.0, 0.6);
    add("a cough over a line", r, {{ProposalKind::Noise, 2.0, 2.3}});
  }
  {
    Recording r(4, rate);
    r.speech(0.5, 3, 0.3).struck(2.1, 0.4);
    add("an object struck over a line", r, {{ProposalKind::Noise, 2.1, 2.35}});
  }
  {
    // Its modes sink under the syllable's harmonics within 120 ms.
    Recording r(4, rate);
    r.speech(0.5, 3, 0.3).struck(2.3, 0.4, 0.03, 0.03);
    add("an object that rings briefly over a loud syllable", r, {{ProposalKind::Noise, 2.3, 2.4}});
  }
  {
    Recording r(4, rate, 0.0);
    add("digital silence is a pause", r, {{ProposalKind::Pause, 0.0, 4.0}});
  }
  {
    Recording r(1.5, rate);
    add("room alone under 2 s is nothing", r, {});
  }
  {
    Recording r(0.02, rate);
    add("shorter than one analysis window", r.click(0.005, 0.5), {});
  }
  all.push_back({"no samples", {}, rate, {}});
  {
    Recording r(3, rate);
    r.click(1.5, 0.5);
    for (std::size_t i = 0; i < r.samples().size(); i += 997) {
      r.samples()[i] = std::numeric_limits<float>::quiet_NaN();
    }
    r.samples()[5000] = std::numeric_limits<float>::infinity();
    add("NaN samples count as silence", r, {{ProposalKind::Noise, 1.5, 1.6}});
  }
  {
    Recording r(3, rate);
    r.cough(1.2, 40.0); // far beyond full scale: clipped
    add("a clipped burst", r, {{ProposalKind::Noise, 1.2, 1.5}});
  }
  all.push_back({"every sample NaN",
                 std::vector<float>(3 * rate, std::numeric_limits<float>::quiet_NaN()),
                 rate,
                 {{ProposalKind::Pause, 0.0, 3.0}}});
  return all;
}

TEST(ProposeRanges, FindsWhatEachRecordingHolds) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Proposal> proposals = propose_ranges(c.samples, c.rate);
    expect_well_formed(proposals, static_cast<double>(c.samples.size()) / c.rate);
    ASSERT_EQ(proposals.size(), c.expected.size());
    for (std::size_t i = 0; i < proposals.size(); ++i) {
      EXPECT_EQ(text(proposals[i].kind), text(c.expected[i].kind));
      // The edges where the sound starts and where it falls back into the room.
      EXPECT_NEAR(proposals[i].start, c.expected[i].start, 0.1);
      EXPECT_NEAR(proposals[i].end, c.expected[i].end, 0.25);
    }
  }
}

TEST(ProposeRanges, IsDeterministic) {
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<Proposal> a = propose_ranges(c.samples, c.rate);
    const std::vector<Proposal> b = propose_ranges(c.samples, c.rate);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i].start, b[i].start);
      EXPECT_EQ(a[i].end, b[i].end);
      EXPECT_EQ(a[i].score, b[i].score);
    }
  }
}

TEST(ProposalScanner, InPiecesGivesWhatTheWholeGives) {
  Recording r(12, 22050);
  r.speech(0, 2, 0.3).click(2.6, 0.4).tone(4, 0.8, 1200, 0.1).tone(5.2, 0.8, 1200, 0.1);
  r.speech(9, 3, 0.3);
  const std::vector<Proposal> whole = propose_ranges(r.samples(), r.rate());
  ASSERT_FALSE(whole.empty());
  for (const std::size_t piece :
       {std::size_t{1}, std::size_t{333}, std::size_t{4096}, std::size_t{100'000}}) {
    SCOPED_TRACE(piece);
    ProposalScanner scanner(r.rate());
    const std::span<const float> all(r.samples());
    for (std::size_t at = 0; at < all.size(); at += piece) {
      scanner.feed(all.subspan(at, std::min(piece, all.size() - at)));
    }
    const std::vector<Proposal> pieces = scanner.finish();
    ASSERT_EQ(pieces.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
      EXPECT_EQ(pieces[i].start, whole[i].start);
      EXPECT_EQ(pieces[i].end, whole[i].end);
      EXPECT_EQ(text(pieces[i].kind), text(whole[i].kind));
      EXPECT_EQ(pieces[i].score, whole[i].score);
    }
  }
}

} // namespace
} // namespace silences

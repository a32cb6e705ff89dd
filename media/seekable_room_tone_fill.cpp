#include "media/seekable_room_tone_fill.h"

#include "media/tone_noise.h"

#include <algorithm>
#include <array>
#include <limits>

namespace silences {

struct SeekableRoomToneFill::State {
  // Noise frame j of a span covers its frames (j - 1) hop to (j + 1) hop - 1, so the frames of
  // hop h, from h hop on, are the second half of noise frame h plus the first half of h + 1.
  struct Made {
    std::size_t span = std::numeric_limits<std::size_t>::max();
    std::uint64_t index = 0;
    std::vector<float> samples;
  };

  std::vector<FrameSpan> spans;
  std::shared_ptr<const RoomTone> tone;
  std::uint64_t seed;
  std::size_t channels;
  tone_noise::NoiseFrames frames;
  std::size_t hop;
  std::array<Made, 2> made;
  std::vector<float> noise; // one frame's, summed from the two noise frames

  State(std::vector<FrameSpan> s, std::shared_ptr<const RoomTone> t, std::uint64_t seed_)
      : spans(std::move(s)), tone(std::move(t)), seed(seed_),
        channels(static_cast<std::size_t>(tone->channels)), frames(*tone), hop(frames.size() / 2),
        noise(channels) {
    for (Made& m : made) {
      m.samples.resize(frames.size() * channels);
    }
  }

  // Noise frame `index` of span i, made unless it is one of the two made last; `keep` is not
  // overwritten.
  const Made& frame(std::size_t i, std::uint64_t index, const Made* keep) {
    for (const Made& m : made) {
      if (m.span == i && m.index == index) {
        return m;
      }
    }
    Made& slot = &made[0] == keep ? made[1] : made[0];
    std::fill(slot.samples.begin(), slot.samples.end(), 0.0f);
    // The frames of a span draw their seeds in turn from the span's own stream.
    const std::uint64_t span_seed = seed ^ (spans[i].first * 0x9e3779b97f4a7c15ULL);
    tone_noise::Random random(tone_noise::Random::nth(span_seed, index));
    frames.add(random, slot.samples.data());
    slot.span = i;
    slot.index = index;
    return slot;
  }
};

SeekableRoomToneFill::SeekableRoomToneFill(std::vector<FrameSpan> spans,
                                           std::shared_ptr<const RoomTone> tone, std::uint64_t seed)
    : state_(std::make_unique<State>(std::move(spans), std::move(tone), seed)) {}

SeekableRoomToneFill::~SeekableRoomToneFill() = default;

const std::vector<FrameSpan>& SeekableRoomToneFill::spans() const {
  return state_->spans;
}

const RoomTone& SeekableRoomToneFill::tone() const {
  return *state_->tone;
}

void SeekableRoomToneFill::apply(std::span<float> samples, std::uint64_t first) {
  State& s = *state_;
  const std::size_t channels = s.channels;
  const std::uint64_t end = first + samples.size() / channels;
  auto span = std::lower_bound(s.spans.begin(), s.spans.end(), first,
                               [](const FrameSpan& f, std::uint64_t at) { return f.last < at; });
  for (; span != s.spans.end() && span->first < end; ++span) {
    const auto i = static_cast<std::size_t>(span - s.spans.begin());
    const std::uint64_t fade =
        tone_noise::crossfade_frames(span->last - span->first + 1, s.tone->rate);
    const std::uint64_t to = std::min(end, span->last + 1);
    for (std::uint64_t frame = std::max(first, span->first); frame < to;) {
      const std::uint64_t h = (frame - span->first) / s.hop;
      const State::Made& ending = s.frame(i, h, nullptr);
      const State::Made& starting = s.frame(i, h + 1, &ending);
      const std::uint64_t hop_start = span->first + h * s.hop;
      for (const std::uint64_t hop_end = std::min(to, hop_start + s.hop); frame < hop_end;
           ++frame) {
        const auto into = static_cast<std::size_t>(frame - hop_start);
        for (std::size_t c = 0; c < channels; ++c) {
          s.noise[c] =
              ending.samples[(into + s.hop) * channels + c] + starting.samples[into * channels + c];
        }
        tone_noise::blend(samples.data() + (frame - first) * channels, s.noise.data(), channels,
                          std::min(frame - span->first, span->last - frame), fade);
      }
    }
  }
}

} // namespace silences

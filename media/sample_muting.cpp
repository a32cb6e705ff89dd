#include "media/sample_muting.h"

#include "media/room_tone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace silences {
namespace {

// 2^47: far beyond any recording (a century at 44.1 kHz), and small enough that a frame index
// times the largest frame a WAV header can state (65,535 bytes) never overflows.
constexpr double kLastFrame = 140737488355328.0;

double time_of(double frame, int rate) {
  return frame / rate;
}

// t x rate, rounded the given way and held within [0, kLastFrame].
double frame_near(double t, int rate, double (*round)(double)) {
  return std::clamp(round(t * rate), 0.0, kLastFrame);
}

} // namespace

std::uint64_t first_frame_at_or_after(double t, int rate) {
  if (!(t > 0.0)) {
    return 0;
  }
  // The product rounds, so the frame found may be one off either way; step to the exact one.
  double frame = frame_near(t, rate, std::ceil);
  while (frame > 0.0 && time_of(frame - 1.0, rate) >= t) {
    frame -= 1.0;
  }
  while (frame < kLastFrame && time_of(frame, rate) < t) {
    frame += 1.0;
  }
  return static_cast<std::uint64_t>(frame);
}

std::optional<std::uint64_t> last_frame_at_or_before(double t, int rate) {
  if (!(t >= 0.0)) {
    return std::nullopt;
  }
  double frame = frame_near(t, rate, std::floor);
  while (frame > 0.0 && time_of(frame, rate) > t) {
    frame -= 1.0;
  }
  while (frame < kLastFrame && time_of(frame + 1.0, rate) <= t) {
    frame += 1.0;
  }
  return static_cast<std::uint64_t>(frame);
}

std::vector<FrameSpan> muted_frames(std::span<const Region> ranges, int rate) {
  if (rate <= 0) {
    throw std::invalid_argument("sample rate must be positive");
  }
  std::vector<FrameSpan> spans;
  spans.reserve(ranges.size());
  for (const auto& [start, end] : ranges) {
    const std::uint64_t first = first_frame_at_or_after(start, rate);
    const std::optional<std::uint64_t> last = last_frame_at_or_before(end, rate);
    if (last && first <= *last) {
      spans.push_back({first, *last});
    }
  }
  std::sort(spans.begin(), spans.end(),
            [](const FrameSpan& a, const FrameSpan& b) { return a.first < b.first; });
  std::vector<FrameSpan> merged;
  for (const FrameSpan& span : spans) {
    if (!merged.empty() && span.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, span.last);
    } else {
      merged.push_back(span);
    }
  }
  return merged;
}

double edge_ramp(std::uint64_t distance, std::uint64_t ramp_frames) {
  if (distance >= ramp_frames) {
    return 1.0;
  }
  return 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(distance) /
                              static_cast<double>(ramp_frames));
}

MuteGain::MuteGain(std::vector<FrameSpan> spans, int rate) : spans_(std::move(spans)) {
  if (rate <= 0) {
    throw std::invalid_argument("sample rate must be positive");
  }
  ramp_ = static_cast<std::uint64_t>(std::llround(kEdgeRampSeconds * rate));
}

void MuteGain::apply(std::span<float> samples, std::size_t channels, std::uint64_t first) const {
  if (channels == 0) {
    return;
  }
  const std::uint64_t end = first + samples.size() / channels;
  const auto scale = [&](std::uint64_t frame, double gain) {
    float* at = samples.data() + (frame - first) * channels;
    for (std::size_t c = 0; c < channels; ++c) {
      at[c] = gain == 0.0 ? 0.0f : static_cast<float>(at[c] * gain);
    }
  };
  // The first span that ends at or after `first`; the one before it lies wholly before.
  auto next =
      std::lower_bound(spans_.begin(), spans_.end(), first,
                       [](const FrameSpan& span, std::uint64_t f) { return span.last < f; });
  std::uint64_t frame = first;
  while (frame < end) {
    if (next != spans_.end() && next->first <= frame) { // inside a span
      const std::uint64_t stop = std::min(end, next->last + 1);
      for (; frame < stop; ++frame) {
        scale(frame, 0.0);
      }
      ++next;
      continue;
    }
    // Between the previous span (if any) and the next one (if any): the ramps at both ends,
    // the level unchanged in between.
    const std::optional<std::uint64_t> before =
        next == spans_.begin() ? std::nullopt : std::optional((next - 1)->last);
    const std::uint64_t stop = next == spans_.end() ? end : std::min(end, next->first);
    const std::uint64_t rise_end = before ? *before + ramp_ : 0;
    const std::uint64_t fall_begin =
        next == spans_.end() ? end : next->first - std::min(next->first, ramp_);
    while (frame < stop) {
      if (frame >= rise_end && frame < fall_begin) {
        frame = std::min(stop, fall_begin); // the plateau keeps the source's level
        continue;
      }
      std::uint64_t distance = ramp_;
      if (before) {
        distance = std::min(distance, frame - *before);
      }
      if (next != spans_.end()) {
        distance = std::min(distance, next->first - frame);
      }
      scale(frame, edge_ramp(distance, ramp_));
      ++frame;
    }
  }
}

WavStreamMuter::WavStreamMuter(std::vector<Region> ranges) : ranges_(std::move(ranges)) {}

WavStreamMuter::WavStreamMuter(std::vector<Region> ranges, const RoomTone& tone, std::uint64_t seed)
    : ranges_(std::move(ranges)), tone_(std::make_unique<RoomTone>(tone)), seed_(seed) {}

WavStreamMuter::~WavStreamMuter() = default;

std::size_t WavStreamMuter::mute(std::span<char> block) {
  std::size_t header_part = 0;
  if (!gain_ && !fill_) {
    const std::size_t seen = head_.size();
    head_.insert(head_.end(), block.begin(), block.end());
    layout_ = read_wav_header(head_);
    if (!layout_) {
      return block.size();
    }
    if (layout_->frame_bytes != static_cast<std::size_t>(layout_->channels) * sizeof(float)) {
      throw std::runtime_error("En-tête WAV inattendu : des échantillons flottants de 32 bits "
                               "sont attendus.");
    }
    if (tone_) {
      if (tone_->rate != layout_->sample_rate || tone_->channels != layout_->channels) {
        throw std::runtime_error("L'ambiance de la salle n'a pas la fréquence ou les canaux du "
                                 "flux à remplir.");
      }
      fill_ = std::make_unique<RoomToneFill>(muted_frames(ranges_, layout_->sample_rate),
                                             std::move(*tone_), seed_);
    } else {
      gain_.emplace(muted_frames(ranges_, layout_->sample_rate), layout_->sample_rate);
    }
    head_ = {};
    // The header was incomplete without this block, so the samples begin inside it.
    header_part = layout_->header_bytes - seen;
    block = block.subspan(header_part);
  }
  const std::size_t frame_bytes = layout_->frame_bytes;
  const std::size_t frames = block.size() / frame_bytes;
  if (frames == 0) {
    return header_part;
  }
  frame_.resize(frames * layout_->channels);
  std::memcpy(frame_.data(), block.data(), frames * frame_bytes);
  if (fill_) {
    fill_->apply(frame_, frames_);
  } else {
    gain_->apply(frame_, static_cast<std::size_t>(layout_->channels), frames_);
  }
  std::memcpy(block.data(), frame_.data(), frames * frame_bytes);
  frames_ += frames;
  return header_part + frames * frame_bytes;
}

} // namespace silences

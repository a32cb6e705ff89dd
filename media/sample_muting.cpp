#include "media/sample_muting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

FrameMuter::FrameMuter(std::vector<FrameSpan> spans, std::size_t frame_bytes)
    : spans_(std::move(spans)), frame_bytes_(frame_bytes) {
  if (frame_bytes == 0) {
    throw std::invalid_argument("a frame has at least one byte");
  }
}

void FrameMuter::mute(std::span<char> block) {
  const std::uint64_t begin = offset_;
  const std::uint64_t end = begin + block.size();
  offset_ = end;
  for (; next_ < spans_.size(); ++next_) {
    const std::uint64_t span_begin = spans_[next_].first * frame_bytes_;
    const std::uint64_t span_end = (spans_[next_].last + 1) * frame_bytes_;
    if (span_begin >= end) {
      return;
    }
    const std::uint64_t from = std::max(span_begin, begin);
    const std::uint64_t to = std::min(span_end, end);
    if (from < to) {
      std::memset(block.data() + (from - begin), 0, to - from);
    }
    if (span_end > end) {
      return; // the span goes on into the next block
    }
  }
}

void WavStreamMuter::mute(std::span<char> block) {
  if (!muter_) {
    const std::size_t seen = head_.size();
    head_.insert(head_.end(), block.begin(), block.end());
    layout_ = read_wav_header(head_);
    if (!layout_) {
      return;
    }
    muter_.emplace(muted_frames(ranges_, layout_->sample_rate), layout_->frame_bytes);
    head_ = {};
    // The header was incomplete without this block, so the samples begin inside it.
    block = block.subspan(layout_->header_bytes - seen);
  }
  muter_->mute(block);
}

} // namespace silences

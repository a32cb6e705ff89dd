#include "app/jobs/act_proposals.h"

#include "detect/frame_segments.h"
#include "detect/proposal_scanner.h"
#include "media/sample_buffer.h"

#include <algorithm>
#include <system_error>
#include <thread>

namespace silences {
std::optional<std::vector<Proposal>> find_proposals_in_parallel(std::span<const float> samples,
                                                                const std::atomic<bool>& stop,
                                                                unsigned threads,
                                                                double segment_seconds) {
  const FrameGrid grid(SR);
  const std::size_t frame_count = grid.frames_of(samples.size());
  const auto segment_frames =
      std::max<std::size_t>(1, static_cast<std::size_t>(segment_seconds * SR / grid.hop));
  const std::size_t segments = (frame_count + segment_frames - 1) / segment_frames;
  std::vector<std::vector<FrameFeatures>> parts(segments);
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t s = next++; s < segments && !stop; s = next++) {
      parts[s] = frames_between(samples, SR, s * segment_frames, (s + 1) * segment_frames);
    }
  };
  if (threads == 0) {
    threads = std::max(1u, std::thread::hardware_concurrency());
  }
  const auto helpers = static_cast<std::size_t>(
      std::min<std::size_t>(threads, std::max<std::size_t>(segments, 1)) - 1);
  std::vector<std::jthread> pool;
  pool.reserve(helpers);
  for (std::size_t i = 0; i < helpers; ++i) {
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break; // the threads that could start, this one included, share the segments
    }
  }
  work();
  pool.clear(); // joins
  if (stop) {
    return std::nullopt;
  }
  std::vector<FrameFeatures> frames;
  frames.reserve(frame_count);
  for (auto& part : parts) {
    frames.insert(frames.end(), part.begin(), part.end());
    part = {};
  }
  return proposals_of_frames(frames, grid, samples.size());
}

} // namespace silences

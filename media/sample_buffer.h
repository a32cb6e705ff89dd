#pragma once

#include "media/block_index.h"

#include <cstddef>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace silences {

// Samples per second of every decoded recording.
inline constexpr int SR = 22050;

// Allocates floats without setting them: a decoder sizes its storage up front and the pages
// are only touched, once, when it writes the samples.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
  template <typename U> struct rebind { using other = UninitialisedAllocator<U>; };
  template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
  template <typename U, typename... Args> void construct(U* p, Args&&... args) {
    std::allocator_traits<std::allocator<T>>::construct(static_cast<std::allocator<T>&>(*this), p,
                                                        std::forward<Args>(args)...);
  }
};

// Sample storage that a decoder writes into and a SampleBuffer then takes over whole.
using SampleStorage = std::vector<float, UninitialisedAllocator<float>>;

// One decoded recording: mono float32 samples at SR, immutable once built, with the
// BlockIndex of its samples, so that the extremes of any stretch come from the index's
// summaries plus at most two partial blocks of samples.
class SampleBuffer {
public:
  static constexpr std::size_t kSmallBlock = BlockIndex::kSmallBlock;

  explicit SampleBuffer(std::vector<float> samples); // also builds the block extremes index
  // Takes the storage over without copying it; builds the index too.
  static SampleBuffer adopt(SampleStorage samples);
  std::span<const float> samples() const { return samples_; }
  double duration() const { return static_cast<double>(samples_.size()) / double(SR); }
  const BlockIndex& index() const { return index_; }

  // Smallest and largest sample of [begin, end), answered from block summaries plus at most
  // two partial blocks; identical to scanning the samples. `end` is cut at the end of the
  // buffer. NaN samples are passed over: they never become an extreme unless every sample of
  // the stretch is NaN, in which case both extremes are NaN. An empty stretch gives (0, 0).
  std::pair<float, float> min_max(std::size_t begin, std::size_t end) const;

private:
  struct Adopted {};
  SampleBuffer(SampleStorage samples, Adopted);

  SampleStorage samples_;
  BlockIndex index_;
};

} // namespace silences

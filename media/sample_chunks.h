#pragma once

#include "media/sample_buffer.h"

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace silences {

// The error text of a decoder output of `bytes` bytes that is not a whole number of samples.
std::string partial_sample_text(std::size_t bytes);

// Raw float32 bytes gathered as they arrive, in fixed-size blocks, then joined into one vector
// block by block, each block freed once copied: the samples are never held twice, and growing
// never copies what has already arrived.
class SampleChunks {
public:
  // 8 Mi samples: 32 MiB blocks, large enough that the allocator maps each one on its own and
  // gives it back to the system when it is freed.
  static constexpr std::size_t kDefaultChunkSamples = std::size_t{1} << 23;

  explicit SampleChunks(std::size_t chunk_samples = kDefaultChunkSamples);

  // Writable room at the end of the data, a new block when the last one is full.
  std::span<char> free_space();
  // The first count bytes of the last free_space() now hold data.
  void commit(std::size_t count);
  std::size_t size_bytes() const { return bytes_; }
  // All samples in arrival order; leaves this empty. Throws std::runtime_error when the bytes
  // are not a whole number of samples.
  SampleStorage take();

private:
  std::size_t chunk_bytes() const { return chunk_samples_ * sizeof(float); }

  std::size_t chunk_samples_;
  std::vector<std::unique_ptr<float[]>> chunks_;
  std::size_t bytes_ = 0;
};

} // namespace silences

#include "media/sample_chunks.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

namespace silences {

// ffmpeg writes f32le; the bytes are kept as they come.
static_assert(std::endian::native == std::endian::little,
              "samples are read as little-endian floats");

std::string partial_sample_text(std::size_t bytes) {
  return "FFmpeg a écrit " + std::to_string(bytes) +
         " octets, ce qui n'est pas un nombre entier d'échantillons.";
}

SampleChunks::SampleChunks(std::size_t chunk_samples)
    : chunk_samples_(std::max<std::size_t>(chunk_samples, 1)) {}

std::span<char> SampleChunks::free_space() {
  if (bytes_ == chunks_.size() * chunk_bytes()) {
    // Not initialised: pages are only touched, and so only resident, once data is written.
    chunks_.push_back(std::make_unique_for_overwrite<float[]>(chunk_samples_));
  }
  const std::size_t used = bytes_ - (chunks_.size() - 1) * chunk_bytes();
  char* block = reinterpret_cast<char*>(chunks_.back().get());
  return {block + used, chunk_bytes() - used};
}

void SampleChunks::commit(std::size_t count) {
  bytes_ += count;
}

SampleStorage SampleChunks::take() {
  if (bytes_ % sizeof(float) != 0) {
    const std::size_t count = bytes_;
    chunks_.clear();
    bytes_ = 0;
    throw std::runtime_error(partial_sample_text(count));
  }
  SampleStorage samples;
  samples.reserve(bytes_ / sizeof(float));
  std::size_t left = bytes_ / sizeof(float);
  for (auto& chunk : chunks_) {
    const std::size_t count = std::min(left, chunk_samples_);
    samples.insert(samples.end(), chunk.get(), chunk.get() + count);
    chunk.reset();
    left -= count;
  }
  chunks_.clear();
  bytes_ = 0;
  return samples;
}

} // namespace silences

/*
 * Checks that SampleChunks rebuilds a float sequence from bytes arriving in arbitrary pieces. The
 * feed helper repeats the cycle a writer follows: ask for free space, copy into it, commit the
 * count; take then hands over the joined samples.
 */
#include "media/sample_chunks.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <stdexcept>

namespace silences {
namespace {

// Feeds bytes to chunks in pieces of piece bytes, as a pipe would.
void feed(SampleChunks& chunks, const char* bytes, std::size_t count, std::size_t piece) {
  std::size_t done = 0;
  while (done < count) {
    // Asked for again after every commit, as the room left may be smaller than a piece. An empty
    // span would make n 0 and the loop endless.
    const std::span<char> room = chunks.free_space();
    const std::size_t n = std::min({piece, room.size(), count - done});
    std::memcpy(room.data(), bytes + done, n);
    chunks.commit(n);
    done += n;
  }
}

TEST(SampleChunks, JoinsPiecesOfAnySizeAcrossBlockEdgesInOrder) {
  std::vector<float> samples(23);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<float>(i) * 0.5f - 3.0f;
  }
  const auto* bytes = reinterpret_cast<const char*>(samples.data());
  // Pieces of 1, 3, 5 and 13 bytes end inside a float; 1000 exceeds all 92 bytes.
  for (const std::size_t piece : {1, 3, 4, 5, 12, 13, 64, 1000}) {
    SampleChunks chunks(3);
    feed(chunks, bytes, samples.size() * sizeof(float), piece);
    EXPECT_EQ(chunks.size_bytes(), samples.size() * sizeof(float));
    EXPECT_TRUE(std::ranges::equal(chunks.take(), samples)) << "pieces of " << piece;
    EXPECT_EQ(chunks.size_bytes(), 0u);
  }
}

TEST(SampleChunks, NoBytesGiveNoSamplesAndAPartialSampleIsAnError) {
  SampleChunks empty;
  EXPECT_TRUE(empty.take().empty());

  // Two whole floats and two bytes over: take throws instead of dropping the remainder.
  const char ten[10] = {};
  SampleChunks chunks(2);
  feed(chunks, ten, sizeof ten, 3);
  EXPECT_THROW(chunks.take(), std::runtime_error);
}

} // namespace
} // namespace silences

#pragma once

#include "media/block_extremes.h"
#include "media/decode_plan.h"
#include "media/sample_buffer.h"

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace silences {

// Has ffmpeg report on the recording (`-hide_banner -i {recording}`) and reads the report.
// Blocks until ffmpeg exits; returns an empty probe when stop is raised meanwhile. Throws when
// no ffmpeg can be found or started.
RecordingProbe probe_recording(const std::filesystem::path& recording,
                               const std::atomic<bool>& stop);

// Part of a decode in progress.
struct DecodeProgress {
  std::size_t first_block = 0;       // blocks[i] is block first_block + i of the recording
  std::vector<BlockExtremes> blocks; // samples decoded by one piece since its last report; a
                                     // block that two pieces share comes in two reports
  std::size_t decoded_samples = 0;   // by all pieces, so far
  bool restart = false; // all that was reported is void: the decode starts again in one pass
};
using DecodeProgressFn = std::function<void(const DecodeProgress&)>;

// Samples that a decode has written in place: [first, first + samples.size()) of the
// recording, at samples.data(). They stay there, unchanged, until a report that withdraws
// them; a decode that returns its samples without one returns them in that same storage.
// Withdrawn: all that was reported is void (a stop, a failure, a decode that starts again in
// one pass, samples about to move); it comes before the storage is freed or moved, and once the
// call returns nothing may read it any more.
struct WrittenSamples {
  std::size_t first = 0;
  std::span<const float> samples;
  bool withdrawn = false;
};
using WrittenSamplesFn = std::function<void(const WrittenSamples&)>;

// What a decode reports besides its samples; each is called from the decoding threads, one
// call at a time.
struct DecodeEvents {
  // The recording's length in seconds, once ffmpeg's report has given it.
  std::function<void(double duration)> duration;
  // About every 40 ms per piece.
  DecodeProgressFn progress;
  // With each progress report, the samples that the piece has written since its last one; and
  // once, from the decode's own thread after every piece has ended, their withdrawal.
  WrittenSamplesFn written;
};

// Decodes the recording to the samples that _load_audio_data gives, identical in count and,
// but for AAC's noise, in value, by the pieces of plan_pieces(probe_recording(recording), rule),
// all at once, each ffmpeg writing straight into the one final storage. The first piece is the
// plain decode from the start, started while the report is read and stopped at its cut. Every piece
// checks its neighbour's first samples against its own tail, and its sample count against the plan;
// when they disagree the recording is decoded again in one pass. Blocks until done. Returns no
// value when stop is raised (from any thread): every ffmpeg is killed at once. Throws ToolFailure
// with ffmpeg's error text when a piece fails, after stopping the others; std::runtime_error when
// ffmpeg cannot be found or started or writes a partial sample.
std::optional<SampleBuffer> decode_recording(const std::filesystem::path& recording,
                                             const PieceRule& rule, const std::atomic<bool>& stop,
                                             const DecodeEvents& events);

} // namespace silences

#pragma once

#include "media/sample_buffer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// What ffmpeg's report on a recording (`ffmpeg -hide_banner -i {file}`, standard error) says
// about decoding it in pieces.
struct RecordingProbe {
  std::optional<double> duration; // seconds, as the file's headers give it; none when estimated
  // One audio stream, of a container and codec (MP3) whose seeks land on the exact sample, so
  // that a piece decoded from a seek is identical to the same stretch of a decode from the start.
  bool seeks_exactly = false;
  // One audio stream of AAC in MP4: seeks land on the exact sample too, but the decoder fills
  // noise-substituted bands from a random generator that runs from its start, so a piece
  // differs from the decode from the start there; its seams are compared by level.
  bool seeks_with_noise = false;
};
RecordingProbe parse_probe_report(std::string_view report);

// How far a recording is split: at most max_pieces ffmpeg processes at once, none of them on
// less than min_piece_seconds of audio.
struct PieceRule {
  int max_pieces = 1;
  double min_piece_seconds = 30.0;
};
// min(cores, 8) pieces of at least 30 s.
PieceRule default_piece_rule();

// Each piece but the first starts LEAD_SAMPLES before its first kept sample, so that the
// decoder has settled by then, and each but the last runs TAIL_SAMPLES past its last one; the
// tail is decoded again, as the start, by the next piece, which checks that they agree.
inline constexpr std::size_t LEAD_SAMPLES = SR / 5;  // 0.2 s
inline constexpr std::size_t TAIL_SAMPLES = SR / 50; // 0.02 s
// The tail of pieces whose seams are compared by level. The noise the decoders draw differs
// from the one pass's by amounts that vary along the recording, so the comparison takes a
// long stretch: with 0.2 s, one AAC in ten kept pieces whose blocks lay beyond 0.5 dB.
inline constexpr std::size_t LEVEL_TAIL_SAMPLES = 2 * SR; // 2 s

// One piece: the samples [begin, end) of the whole decode, the last piece running to the end.
struct Piece {
  std::size_t begin = 0;
  std::optional<std::size_t> end;
  std::size_t lead = 0;               // samples decoded before begin and dropped
  std::size_t tail = 0;               // samples decoded after end, for the check
  std::vector<std::string> arguments; // ffmpeg's arguments, after the program
};

// The pieces of a recording, cut at whole seconds. One piece, the plain decode from the start,
// when the probe gives no duration or no exact seeks, or the recording is too short to split.
// Pieces of a recording that seeks with noise have tails of LEVEL_TAIL_SAMPLES.
std::vector<Piece> plan_pieces(const RecordingProbe& probe, const PieceRule& rule,
                               const std::string& recording);

} // namespace silences

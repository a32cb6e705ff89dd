#include "media/decode_plan.h"

#include "media/ffmpeg_tool.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <thread>
#include <utility>

namespace silences {
namespace {

using StreamKind = std::pair<std::string_view, std::string_view>; // container, audio codec

// Containers and audio codecs, as ffmpeg names them, whose seeks are sample exact. MP3 frames
// depend on earlier ones only through the bit reservoir and the transform's overlap, both
// refilled well within the lead-in.
constexpr std::array<StreamKind, 1> kExactSeeks = {{
    {"mp3", "mp3"},
}};
// Those whose seeks are sample exact but whose decoder draws noise: AAC, whose noise
// substitution draws from a generator that runs on from the decoder's start, so a piece
// decoded from a seek differs from the decode from the start in its noise-substituted bands.
constexpr std::array<StreamKind, 1> kNoisySeeks = {{
    {"mov,mp4,m4a,3gp,3g2,mj2", "aac"},
}};

template <std::size_t N>
bool one_stream_of(const std::array<StreamKind, N>& kinds,
                   const std::optional<std::string_view>& container,
                   const std::vector<std::string_view>& audio_codecs) {
  return container && audio_codecs.size() == 1 &&
         std::find(kinds.begin(), kinds.end(), StreamKind(*container, audio_codecs.front())) !=
             kinds.end();
}

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
  return lines;
}

std::optional<int> whole_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// "01:02:03.45" in seconds.
std::optional<double> clock_time(std::string_view text) {
  if (text.size() != 11 || text[2] != ':' || text[5] != ':' || text[8] != '.') {
    return std::nullopt;
  }
  const auto hours = whole_number(text.substr(0, 2));
  const auto minutes = whole_number(text.substr(3, 2));
  const auto seconds = whole_number(text.substr(6, 2));
  const auto hundredths = whole_number(text.substr(9, 2));
  if (!hours || !minutes || !seconds || !hundredths) {
    return std::nullopt;
  }
  return *hours * 3600.0 + *minutes * 60.0 + *seconds + *hundredths / 100.0;
}

std::string seconds_text(std::size_t samples) {
  // The pieces' times are multiples of 0.01 s, so the text is exact.
  const std::size_t hundredths = samples * 100 / SR;
  std::string text = std::to_string(hundredths / 100) + ".";
  const std::size_t rest = hundredths % 100;
  return text + (rest < 10 ? "0" : "") + std::to_string(rest);
}

} // namespace

RecordingProbe parse_probe_report(std::string_view report) {
  // Lines of the report start at known indents; metadata values, which could hold any text,
  // are indented further, so they never pass for one of these lines.
  std::optional<std::string_view> container;
  std::optional<double> duration;
  std::vector<std::string_view> audio_codecs;
  bool estimated = false;
  for (const std::string_view line : lines_of(report)) {
    constexpr std::string_view kInput = "Input #0, ";
    constexpr std::string_view kDuration = "  Duration: ";
    constexpr std::string_view kStream = "  Stream #0:";
    constexpr std::string_view kAudio = ": Audio: ";
    if (line.find("Estimating duration from bitrate") != std::string_view::npos) {
      estimated = true;
    } else if (line.starts_with(kInput) && !container) {
      const std::size_t end = line.find(", from '");
      if (end != std::string_view::npos) {
        container = line.substr(kInput.size(), end - kInput.size());
      }
    } else if (line.starts_with(kDuration) && !duration) {
      duration = clock_time(line.substr(kDuration.size(), line.find(',') - kDuration.size()));
    } else if (line.starts_with(kStream)) {
      const std::size_t audio = line.find(kAudio);
      if (audio != std::string_view::npos) {
        const std::string_view rest = line.substr(audio + kAudio.size());
        audio_codecs.push_back(rest.substr(0, rest.find_first_of(" ,")));
      }
    }
  }
  RecordingProbe probe;
  if (!estimated) {
    probe.duration = duration;
  }
  probe.seeks_exactly = one_stream_of(kExactSeeks, container, audio_codecs);
  probe.seeks_with_noise = one_stream_of(kNoisySeeks, container, audio_codecs);
  return probe;
}

PieceRule default_piece_rule() {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  return {std::clamp(cores, 1, 8), 30.0};
}

std::vector<Piece> plan_pieces(const RecordingProbe& probe, const PieceRule& rule,
                               const std::string& recording) {
  int count = 1;
  if ((probe.seeks_exactly || probe.seeks_with_noise) && probe.duration &&
      rule.min_piece_seconds >= 1.0) {
    const double fit = std::floor(*probe.duration / rule.min_piece_seconds);
    count = static_cast<int>(std::clamp(fit, 1.0, static_cast<double>(rule.max_pieces)));
  }
  // Whole seconds hold a whole number of samples at SR and at every usual recording rate, so a
  // seek there starts the resampler on the same phase as the decode from the start.
  std::vector<std::size_t> cuts{0};
  for (int k = 1; k < count; ++k) {
    cuts.push_back(static_cast<std::size_t>(std::floor(*probe.duration * k / count)) * SR);
  }
  std::vector<Piece> pieces;
  for (std::size_t k = 0; k < cuts.size(); ++k) {
    Piece piece;
    piece.begin = cuts[k];
    if (k > 0) {
      piece.lead = LEAD_SAMPLES;
      piece.arguments = {"-ss", seconds_text(piece.begin - piece.lead)};
    }
    piece.arguments.insert(piece.arguments.end(), {"-i", recording});
    if (k + 1 < cuts.size()) {
      piece.end = cuts[k + 1];
      piece.tail = probe.seeks_with_noise ? LEVEL_TAIL_SAMPLES : TAIL_SAMPLES;
      piece.arguments.insert(
          piece.arguments.end(),
          {"-t", seconds_text(piece.lead + (*piece.end - piece.begin) + piece.tail)});
    }
    const std::vector<std::string> output = decode_output_arguments();
    piece.arguments.insert(piece.arguments.end(), output.begin(), output.end());
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

} // namespace silences

#include "media/duration_probe.h"

#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "media/wav_header.h"
#include "ranges/files/path_text.h"

#include <QIODevice>
#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace silences {

std::optional<double> last_out_time(std::string_view progress_report) {
  constexpr std::string_view key = "out_time_us=";
  std::optional<double> seconds;
  for (std::size_t at = progress_report.find(key); at != std::string_view::npos;
       at = progress_report.find(key, at + 1)) {
    if (at > 0 && progress_report[at - 1] != '\n') {
      continue;
    }
    const char* first = progress_report.data() + at + key.size();
    const char* last = progress_report.data() + progress_report.size();
    std::int64_t micros = 0;
    const auto [end, error] = std::from_chars(first, last, micros);
    if (error == std::errc() && (end == last || *end == '\n' || *end == '\r')) {
      seconds = static_cast<double>(micros) / 1e6;
    }
  }
  return seconds;
}

namespace {

void throw_unless_succeeded(const ChildResult& result, const std::filesystem::path& recording) {
  if (result.stopped) {
    throw std::runtime_error("Lecture de " + utf8_of(recording.filename()) + " interrompue.");
  }
  if (!result.succeeded()) {
    throw ffmpeg_failure(result);
  }
}

} // namespace

double read_duration(const std::filesystem::path& recording, const std::atomic<bool>* stop) {
  std::string report;
  const ChildResult result = run_child(
      {utf8_of(_find_ffmpeg()), "-nostdin", "-nostats", "-loglevel", "error", "-progress", "pipe:1",
       "-i", utf8_of(recording), "-map", "0:a:0", "-c", "copy", "-f", "null", "-"},
      [&report](QIODevice& output) { report += output.readAll().toStdString(); }, stop);
  throw_unless_succeeded(result, recording);
  const std::optional<double> seconds = last_out_time(report);
  if (!seconds) {
    throw std::runtime_error("FFmpeg n'a pas lu la durée de " + utf8_of(recording.filename()) +
                             ".");
  }
  return *seconds;
}

DecodedLength read_decoded_length(const std::filesystem::path& recording, std::optional<int> rate,
                                  const std::atomic<bool>* stop) {
  // One byte per frame (mono, 8 bits) in a WAV stream, whose header tells the rate: an hour at
  // 48 kHz passes 173 MB through the pipe, and the count is exact.
  std::vector<std::string> cmd{
      utf8_of(_find_ffmpeg()), "-nostdin", "-nostats", "-loglevel", "error", "-i",
      utf8_of(recording),      "-map",     "0:a:0",    "-ac",       "1"};
  if (rate) {
    cmd.insert(cmd.end(), {"-ar", std::to_string(*rate)});
  }
  cmd.insert(cmd.end(), {"-c:a", "pcm_u8", "-f", "wav", "-"});
  std::string head;
  std::optional<WavLayout> layout;
  std::uint64_t bytes = 0;
  char block[1 << 16];
  const ChildResult result = run_child(
      cmd,
      [&](QIODevice& output) {
        for (qint64 count; (count = output.read(block, sizeof block)) > 0;) {
          bytes += static_cast<std::uint64_t>(count);
          if (!layout && head.size() < (1 << 20)) {
            head.append(block, static_cast<std::size_t>(count));
            layout = read_wav_header(head);
          }
        }
      },
      stop);
  throw_unless_succeeded(result, recording);
  if (!layout) {
    throw std::runtime_error("FFmpeg n'a pas décodé " + utf8_of(recording.filename()) + ".");
  }
  return {(bytes - layout->header_bytes) / layout->frame_bytes, layout->sample_rate};
}

} // namespace silences

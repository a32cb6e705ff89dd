#include "media/duration_probe.h"

#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "ranges/path_text.h"

#include <QIODevice>
#include <charconv>
#include <cstdint>
#include <stdexcept>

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

double read_duration(const std::filesystem::path& recording) {
  std::string report;
  const ChildResult result = run_child(
      {utf8_of(_find_ffmpeg()), "-nostdin", "-nostats", "-loglevel", "error", "-progress", "pipe:1",
       "-i", utf8_of(recording), "-map", "0:a:0", "-c", "copy", "-f", "null", "-"},
      [&report](QIODevice& output) { report += output.readAll().toStdString(); });
  if (!result.succeeded()) {
    throw ffmpeg_failure(result);
  }
  const std::optional<double> seconds = last_out_time(report);
  if (!seconds) {
    throw std::runtime_error("FFmpeg n'a pas lu la durée de " + utf8_of(recording.filename()) +
                             ".");
  }
  return *seconds;
}

} // namespace silences

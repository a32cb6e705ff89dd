#include "media/ffmpeg_tool.h"

#include "media/child_process.h"
#include "media/program_location.h"
#include "media/sample_chunks.h"
#include "media/tool_text.h"
#include "ranges/files/path_text.h"
#include "ranges/files/utf8_text.h"

#include <QIODevice>
#include <QStandardPaths>
#include <QString>

namespace silences {
namespace {

// The report of a child that was killed or crashed without writing anything to standard error.
constexpr std::string_view kCrashedText = "FFmpeg s'est arrêté anormalement.";

// ffmpeg's report as the caller has read it, or a word that it crashed when it was killed or
// crashed with nothing to report.
std::string report_or_crash(const ChildResult& result, std::string_view report) {
  return std::string(report.empty() && !result.exited_normally ? kCrashedText : report);
}

} // namespace

ToolFailure decoding_failure(const ChildResult& result) {
  return ToolFailure(report_or_crash(result, utf8_lossy(result.standard_error)));
}

std::filesystem::path _find_ffmpeg() {
  if (const auto dir = executable_dir()) {
    if (auto beside = ffmpeg_in(*dir)) {
      return *beside;
    }
  }
  const QString on_path = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
  if (!on_path.isEmpty()) {
    return path_of_utf8(on_path.toStdString());
  }
  throw std::runtime_error(
      "FFmpeg est introuvable : installez ffmpeg ou placez ffmpeg à côté de l'éditeur.");
}

std::vector<std::string> decode_output_arguments() {
  return {"-f", "f32le", "-ac", "1", "-ar", std::to_string(SR), "-loglevel", "error", "-"};
}

SampleBuffer _load_audio_data(const std::filesystem::path& recording) {
  std::vector<std::string> cmd{utf8_of(_find_ffmpeg()), "-i", utf8_of(recording)};
  const std::vector<std::string> format = decode_output_arguments();
  cmd.insert(cmd.end(), format.begin(), format.end());
  SampleChunks chunks;
  const ChildResult result = run_child(cmd, [&chunks](QIODevice& output) {
    while (output.bytesAvailable() > 0) {
      const std::span<char> room = chunks.free_space();
      const qint64 count = output.read(room.data(), static_cast<qint64>(room.size()));
      if (count <= 0) {
        break;
      }
      chunks.commit(static_cast<std::size_t>(count));
    }
  });
  if (!result.succeeded()) {
    throw decoding_failure(result);
  }
  return SampleBuffer::adopt(chunks.take());
}

void _run_ffmpeg(const std::vector<std::string>& cmd) {
  const ChildResult result = run_child(cmd);
  if (!result.succeeded()) {
    throw ffmpeg_failure(result);
  }
}

ToolFailure ffmpeg_failure(const ChildResult& result) {
  // Standard error in the system's text encoding, its line breaks unified.
  const std::string text =
      unify_line_breaks(QString::fromLocal8Bit(result.standard_error.data(),
                                               static_cast<qsizetype>(result.standard_error.size()))
                            .toStdString());
  return ToolFailure("Erreur FFmpeg :\n" + report_or_crash(result, trim_white_space(text)));
}

} // namespace silences

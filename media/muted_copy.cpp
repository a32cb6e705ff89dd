#include "media/muted_copy.h"

#include "media/ffmpeg_tool.h"
#include "media/number_text.h"
#include "ranges/path_text.h"
#include "ranges/time_text.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace silences {

namespace fs = std::filesystem;

namespace {

// What tells one state of a file from another: its size and modification time.
struct FileStamp {
  fs::file_time_type time;
  std::uintmax_t size = 0;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stamp_of(const fs::path& file) {
  std::error_code error;
  if (!fs::is_regular_file(file, error)) {
    return std::nullopt;
  }
  const fs::file_time_type time = fs::last_write_time(file, error);
  const std::uintmax_t size = error ? 0 : fs::file_size(file, error);
  if (error) {
    return std::nullopt;
  }
  return FileStamp{time, size};
}

// Runs an ffmpeg command that writes output. When it fails, an output that this run created or
// changed is removed, so that a truncated file is never taken later for a finished one; an
// output the run left untouched stays as it was.
void run_writing(const std::vector<std::string>& cmd, const fs::path& output) {
  const std::optional<FileStamp> before = stamp_of(output);
  try {
    _run_ffmpeg(cmd);
  } catch (...) {
    if (const std::optional<FileStamp> after = stamp_of(output); after && after != before) {
      std::error_code ignored;
      fs::remove(output, ignored);
    }
    throw;
  }
}

double time_of(const nlohmann::json& text) {
  return parse_time(text.get_ref<const std::string&>());
}

} // namespace

fs::path _out_dir(const fs::path& work_dir) {
  const fs::path generes = work_dir / fs::path(u8"générés");
  std::error_code error;
  if (fs::is_directory(generes, error)) {
    return generes;
  }
  return work_dir / "generated";
}

std::string _build_silence_filter(const nlohmann::json& ranges) {
  if (!ranges.is_array()) {
    throw std::runtime_error("Les pauses doivent être une liste de paires de temps, pas : " +
                             ranges.dump());
  }
  std::string terms;
  for (const nlohmann::json& range : ranges) {
    if (!range.is_array() || range.size() != 2 || !range[0].is_string() || !range[1].is_string()) {
      throw std::runtime_error("Pause invalide : " + range.dump() +
                               " (une paire de deux temps est attendue).");
    }
    if (!terms.empty()) {
      terms += '+';
    }
    terms += "between(t," + decimal_text(time_of(range[0])) + "," +
             decimal_text(time_of(range[1])) + ")";
  }
  return "volume=enable='" + terms + "':volume=0";
}

fs::path _resolve_mp3(const fs::path& work_dir, const std::string& act,
                      const std::function<void(const std::string&)>& log) {
  const fs::path mp3 = work_dir / path_of_utf8(act + ".mp3");
  std::error_code error;
  if (fs::exists(mp3, error)) {
    return mp3;
  }
  const fs::path mp4 = work_dir / path_of_utf8(act + ".mp4");
  if (!fs::exists(mp4, error)) {
    throw std::runtime_error("Aucun fichier " + act + ".mp3 ou " + act + ".mp4 trouvé.");
  }
  log("Conversion de " + utf8_of(mp4.filename()) + " en MP3...");
  run_writing(
      {utf8_of(_find_ffmpeg()), "-y", "-i", utf8_of(mp4), "-q:a", "0", "-map", "a", utf8_of(mp3)},
      mp3);
  log("Converti : " + utf8_of(mp3.filename()));
  return mp3;
}

fs::path _apply_silence(const fs::path& work_dir, const fs::path& mp3,
                        const nlohmann::json& ranges) {
  const fs::path folder = _out_dir(work_dir);
  std::error_code error;
  fs::create_directory(folder, error);
  if (error) {
    throw std::runtime_error("Impossible de créer le dossier " + utf8_of(folder) + " : " +
                             error.message());
  }
  const fs::path output = folder / mp3.filename();
  const std::string filter = _build_silence_filter(ranges);
  run_writing({utf8_of(_find_ffmpeg()), "-y", "-i", utf8_of(mp3), "-af", filter, utf8_of(output)},
              output);
  return output;
}

} // namespace silences

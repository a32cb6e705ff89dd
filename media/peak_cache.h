#pragma once

#include "media/block_index.h"
#include "media/sonogram_levels.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace silences {

// The peak cache: the BlockIndex of every recording loaded before, one file per recording in
// a folder of the user's cache (never the work folder), so that its waveform is drawn at once
// when it is opened again.
//
// A file holds a header (magic text, format version, the recording's absolute path, its size
// and modification time, the sample rate and the sample count), the levels, the proposals'
// section (a byte 0 while the act's proposals are not known, else 1, their length and their
// bytes, which the detection library writes and reads), the spectrogram's section (its length,
// 0 while the spectrogram has not been computed, then its bytes), and an FNV-1a checksum of all
// that precedes it; it is written under a temporary name and renamed. A file
// whose header does not match the recording, that is short, corrupt, of another version or
// unreadable is ignored, and replaced by the next write. Nothing here throws: a folder that
// cannot be read or written costs the cache alone. The folder is held under a size limit, the
// least recently used files going first; reading a file or writing it counts as a use.
// Any thread; two writers of one file leave one whole file.

// What a peak file must match of its recording.
struct RecordingStamp {
  std::string path; // absolute, UTF-8
  std::uint64_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const RecordingStamp&) const = default;
};
// No value when the recording's size or time cannot be read.
std::optional<RecordingStamp> stamp_of(const std::filesystem::path& recording);

inline constexpr std::uint64_t PEAK_CACHE_LIMIT = std::uint64_t{2} << 30; // 2 GiB
inline constexpr std::uint32_t PEAK_FORMAT_VERSION = 3;

// QStandardPaths::CacheLocation followed by "peaks"; empty when the system names no cache.
std::filesystem::path default_peak_cache_dir();

// What a peak file gives back of its recording.
struct PeakFile {
  BlockIndex levels;
  std::optional<std::string> proposals;         // their bytes; no value when they were not stored
  std::optional<SpectrogramLevels> spectrogram; // no value when it was not stored
};

// What a peak file holds besides the levels; each is left out when not given.
struct PeakSections {
  std::optional<std::string_view> proposals; // the proposals' bytes
  const SpectrogramLevels* spectrogram = nullptr;
};

class PeakCache {
public:
  explicit PeakCache(std::filesystem::path folder, std::uint64_t limit = PEAK_CACHE_LIMIT);

  // The file that holds, or would hold, the recording's levels.
  std::filesystem::path file_for(const RecordingStamp& stamp) const;
  // The recording's levels, with its proposals and its spectrogram when they were stored, when
  // its file matches the stamp, this format and its checksum.
  std::optional<PeakFile> read(const RecordingStamp& stamp) const;
  // Stores the levels with the sections given, then trims the folder to the limit. False when
  // nothing was stored.
  bool write(const RecordingStamp& stamp, const BlockIndex& index,
             const PeakSections& sections = {}) const;

private:
  void trim() const;

  std::filesystem::path folder_;
  std::uint64_t limit_;
};

// The bytes of a peak file, and what is read back from them when they match `expected`.
std::string peak_file_bytes(const RecordingStamp& stamp, const BlockIndex& index,
                            const PeakSections& sections = {});
std::optional<PeakFile> parse_peak_file(std::string_view bytes, const RecordingStamp& expected);

} // namespace silences

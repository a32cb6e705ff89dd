#include "media/peak_cache.h"

#include "media/sample_buffer.h"
#include "ranges/files/atomic_file.h"
#include "ranges/files/bounded_read.h"
#include "ranges/files/path_text.h"

#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <exception>
#include <system_error>
#include <vector>

namespace silences {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "SILPEAKS";
constexpr std::string_view kExtension = ".peaks";
// 24 hours of audio with their spectrogram; a larger file is not one of ours.
constexpr std::size_t kLargestFile = std::size_t{1} << 30;

template <typename T> void put(std::string& bytes, T value) {
  char raw[sizeof(T)];
  std::memcpy(raw, &value, sizeof(T));
  bytes.append(raw, sizeof(T));
}

// Reads values off the front of the bytes; every read fails once the bytes run short.
class Reader {
public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  template <typename T> std::optional<T> take() {
    if (bytes_.size() < sizeof(T)) {
      return std::nullopt;
    }
    T value;
    std::memcpy(&value, bytes_.data(), sizeof(T));
    bytes_.remove_prefix(sizeof(T));
    return value;
  }
  std::optional<std::string_view> take_bytes(std::size_t count) {
    if (bytes_.size() < count) {
      return std::nullopt;
    }
    const std::string_view taken = bytes_.substr(0, count);
    bytes_.remove_prefix(count);
    return taken;
  }
  bool at_end() const { return bytes_.empty(); }

private:
  std::string_view bytes_;
};

std::string header_bytes(const RecordingStamp& stamp, std::size_t sample_count) {
  std::string bytes(kMagic);
  put<std::uint32_t>(bytes, PEAK_FORMAT_VERSION);
  put<std::uint32_t>(bytes, static_cast<std::uint32_t>(stamp.path.size()));
  bytes += stamp.path;
  put<std::uint64_t>(bytes, stamp.size);
  put<std::int64_t>(bytes, stamp.modified_ns);
  put<std::uint32_t>(bytes, SR);
  put<std::uint64_t>(bytes, sample_count);
  return bytes;
}

// Whether `file` is a regular file itself, not a link to one.
bool is_plain_file(const fs::path& file) {
  std::error_code ignored;
  return fs::symlink_status(file, ignored).type() == fs::file_type::regular;
}

} // namespace

std::optional<RecordingStamp> stamp_of(const fs::path& recording) {
  std::error_code error;
  const fs::path absolute = fs::absolute(recording, error);
  const std::uintmax_t size = error ? 0 : fs::file_size(absolute, error);
  const fs::file_time_type modified =
      error ? fs::file_time_type{} : fs::last_write_time(absolute, error);
  if (error) {
    return std::nullopt;
  }
  return RecordingStamp{
      utf8_of(absolute.lexically_normal()), size,
      std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count()};
}

fs::path default_peak_cache_dir() {
  const QString location = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
  if (location.isEmpty()) {
    return {};
  }
  return path_of_utf8(location.toStdString()) / "peaks";
}

std::string peak_file_bytes(const RecordingStamp& stamp, const BlockIndex& index,
                            const PeakSections& sections) {
  std::string bytes = header_bytes(stamp, index.sample_count());
  for (const auto& level : index.levels()) {
    put<std::uint64_t>(bytes, level.size());
    const auto* raw = reinterpret_cast<const char*>(level.data());
    bytes.append(raw, level.size() * sizeof(BlockExtremes));
  }
  put<std::uint8_t>(bytes, sections.proposals ? 1 : 0);
  if (sections.proposals) {
    put<std::uint64_t>(bytes, sections.proposals->size());
    bytes += *sections.proposals;
  }
  const std::string spectrogram =
      sections.spectrogram ? spectrogram_section_bytes(*sections.spectrogram) : "";
  put<std::uint64_t>(bytes, spectrogram.size());
  bytes += spectrogram;
  put<std::uint64_t>(bytes, fnv1a_64(bytes));
  return bytes;
}

std::optional<PeakFile> parse_peak_file(std::string_view bytes, const RecordingStamp& expected) {
  if (bytes.size() < sizeof(std::uint64_t)) {
    return std::nullopt;
  }
  const std::string_view body = bytes.substr(0, bytes.size() - sizeof(std::uint64_t));
  std::uint64_t checksum = 0;
  std::memcpy(&checksum, bytes.data() + body.size(), sizeof checksum);
  if (checksum != fnv1a_64(body)) {
    return std::nullopt;
  }
  Reader reader(body);
  const auto magic = reader.take_bytes(kMagic.size());
  const auto version = reader.take<std::uint32_t>();
  if (magic != kMagic || version != PEAK_FORMAT_VERSION) {
    return std::nullopt;
  }
  const auto path_size = reader.take<std::uint32_t>();
  const auto path = path_size ? reader.take_bytes(*path_size) : std::nullopt;
  const auto size = reader.take<std::uint64_t>();
  const auto modified = reader.take<std::int64_t>();
  const auto rate = reader.take<std::uint32_t>();
  const auto sample_count = reader.take<std::uint64_t>();
  if (!sample_count || path != expected.path || size != expected.size ||
      modified != expected.modified_ns || rate != static_cast<std::uint32_t>(SR)) {
    return std::nullopt;
  }
  BlockIndex::Levels levels;
  const auto counts = BlockIndex::block_counts(static_cast<std::size_t>(*sample_count));
  for (std::size_t k = 0; k < BlockIndex::kLevels; ++k) {
    const auto count = reader.take<std::uint64_t>();
    const auto raw =
        count == counts[k] ? reader.take_bytes(counts[k] * sizeof(BlockExtremes)) : std::nullopt;
    if (!raw) {
      return std::nullopt;
    }
    levels[k].resize(counts[k]);
    std::memcpy(levels[k].data(), raw->data(), raw->size());
  }
  const auto has_proposals = reader.take<std::uint8_t>();
  if (!has_proposals || *has_proposals > 1) {
    return std::nullopt;
  }
  std::optional<std::string> proposals;
  if (*has_proposals == 1) {
    const auto length = reader.take<std::uint64_t>();
    const auto raw = length ? reader.take_bytes(static_cast<std::size_t>(*length)) : std::nullopt;
    if (!raw) {
      return std::nullopt;
    }
    proposals.emplace(*raw);
  }
  const auto section_size = reader.take<std::uint64_t>();
  const auto section = section_size ? reader.take_bytes(*section_size) : std::nullopt;
  if (!section || !reader.at_end()) {
    return std::nullopt;
  }
  std::optional<BlockIndex> index =
      BlockIndex::from_levels(static_cast<std::size_t>(*sample_count), std::move(levels));
  if (!index) {
    return std::nullopt;
  }
  PeakFile file{std::move(*index), std::move(proposals), std::nullopt};
  if (!section->empty()) {
    file.spectrogram = parse_spectrogram_section(*section, file.levels.sample_count());
    if (!file.spectrogram) {
      return std::nullopt;
    }
  }
  return file;
}

PeakCache::PeakCache(fs::path folder, std::uint64_t limit)
    : folder_(std::move(folder)), limit_(limit) {}

fs::path PeakCache::file_for(const RecordingStamp& stamp) const {
  return folder_ / (name_tag(stamp.path) + std::string(kExtension));
}

std::optional<PeakFile> PeakCache::read(const RecordingStamp& stamp) const {
  if (folder_.empty()) {
    return std::nullopt;
  }
  const fs::path file = file_for(stamp);
  if (!is_plain_file(file)) {
    return std::nullopt; // a link is never followed out of the cache folder
  }
  std::optional<PeakFile> index;
  try {
    index = parse_peak_file(read_regular_file(file, kLargestFile), stamp);
  } catch (const std::exception&) {
    return std::nullopt; // missing or unreadable: there is no cache for it
  }
  if (index) {
    std::error_code ignored; // a time that cannot be set only makes the file look older
    fs::last_write_time(file, fs::file_time_type::clock::now(), ignored);
  }
  return index;
}

bool PeakCache::write(const RecordingStamp& stamp, const BlockIndex& index,
                      const PeakSections& sections) const {
  if (folder_.empty()) {
    return false;
  }
  try {
    std::error_code made;
    fs::create_directories(folder_, made);
    if (made) {
      return false;
    }
    const fs::path file = file_for(stamp);
    // A folder, a named pipe or a link at the entry's name is taken away, never followed.
    if (!is_plain_file(file) && fs::symlink_status(file, made).type() != fs::file_type::not_found) {
      fs::remove_all(file, made);
      if (made) {
        return false;
      }
    }
    replace_file_atomically(file, peak_file_bytes(stamp, index, sections));
  } catch (const std::exception&) {
    return false;
  }
  trim();
  return true;
}

void PeakCache::trim() const {
  struct Entry {
    fs::file_time_type used;
    std::uintmax_t size;
    fs::path path;
  };
  std::vector<Entry> entries;
  std::uintmax_t total = 0;
  std::error_code listed;
  for (fs::directory_iterator it(folder_, listed); !listed && it != fs::directory_iterator();
       it.increment(listed)) {
    std::error_code error;
    if (it->path().extension() != kExtension || !it->is_regular_file(error)) {
      continue;
    }
    const std::uintmax_t size = it->file_size(error);
    const fs::file_time_type used = error ? fs::file_time_type{} : it->last_write_time(error);
    if (!error) {
      entries.push_back({used, size, it->path()});
      total += size;
    }
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.used < b.used; });
  for (const Entry& entry : entries) {
    if (total <= limit_) {
      break;
    }
    std::error_code removed;
    if (fs::remove(entry.path, removed)) {
      total -= entry.size;
    }
  }
}

} // namespace silences

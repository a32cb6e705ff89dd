#include "media/pending_output.h"

#include "ranges/files/file_replacement.h"
#include "ranges/files/hidden_file.h"
#include "ranges/files/path_text.h"
#include "ranges/files/process_tag.h"
#include "ranges/files/system_message.h"
#include "ranges/files/utf8_text.h"

#include <cerrno>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

namespace silences {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".en-cours";
// The process tag between the name and the suffix: ".{tag}".
constexpr std::size_t kTagPart = 1 + 8;
// File systems limit a name to 255 bytes (UTF-16 units on Windows); a UTF-8 byte never
// stands for more than one UTF-16 unit, so 255 bytes fit everywhere.
constexpr std::size_t kMaxName = 255;

// The longest start of text, cut between code points, that has at most `bytes` bytes.
std::string_view utf8_prefix(std::string_view text, std::size_t bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t step = next_code_point(text.substr(end)).length;
    if (end + step > bytes) {
      break;
    }
    end += step;
  }
  return text.substr(0, end);
}

bool has_content(const fs::path& file) {
  std::error_code error;
  return fs::is_regular_file(file, error) && fs::file_size(file, error) > 0 && !error;
}

// "." and the final file's name, or for a long name its start and the hash of the whole name:
// what every temporary name of that final file begins with.
std::string temporary_stem(const fs::path& final_file) {
  const std::string name = utf8_of(final_file.filename());
  std::string stem(".");
  if (1 + name.size() + kTagPart + kSuffix.size() <= kMaxName) {
    stem.append(name);
  } else {
    // A long name is cut, and the hash of the whole name keeps two such names apart.
    const std::string tag = name_tag(name);
    const std::size_t room = kMaxName - 1 - (1 + tag.size()) - kTagPart - kSuffix.size();
    stem.append(utf8_prefix(name, room)).append(1, '~').append(tag);
  }
  return stem;
}

} // namespace

fs::path PendingOutput::temporary_for(const fs::path& final_file) {
  return final_file.parent_path() /
         path_of_utf8(temporary_stem(final_file) + "." + process_tag() + std::string(kSuffix));
}

std::vector<fs::path> PendingOutput::temporaries_of(const fs::path& final_file) {
  const std::string stem = temporary_stem(final_file);
  std::vector<fs::path> found;
  std::error_code listed;
  fs::directory_iterator entries(final_file.parent_path(), listed);
  for (; !listed && entries != fs::directory_iterator(); entries.increment(listed)) {
    const std::u8string raw = entries->path().filename().u8string();
    const std::string_view name(reinterpret_cast<const char*>(raw.data()), raw.size());
    if (!name.starts_with(stem) || !name.ends_with(kSuffix)) {
      continue;
    }
    // Between stem and suffix: a process tag, or nothing in the names of earlier versions.
    const std::string_view middle =
        name.substr(stem.size(), name.size() - stem.size() - kSuffix.size());
    std::error_code ignored;
    if ((middle.empty() || (middle[0] == '.' && is_hex_tag(middle.substr(1), 8))) &&
        entries->is_regular_file(ignored)) {
      found.push_back(entries->path());
    }
  }
  return found;
}

PendingOutput::PendingOutput(fs::path final_file, std::string shown)
    : final_(std::move(final_file)),
      shown_(shown.empty() ? utf8_of(final_.filename()) : std::move(shown)),
      temporary_(temporary_for(final_)) {
  remove_quietly(temporary_);
#ifdef _WIN32
  std::FILE* created = _wfopen(temporary_.c_str(), L"wb");
#else
  std::FILE* created = std::fopen(temporary_.c_str(), "wb");
#endif
  if (created == nullptr) {
    throw std::runtime_error("Impossible d'écrire " + shown_ + " : " +
                             reason_with_remedy({errno, std::generic_category()}));
  }
  std::fclose(created);
  hide_file(temporary_);
}

PendingOutput::~PendingOutput() {
  if (!published_) {
    remove_quietly(temporary_);
  }
}

void PendingOutput::publish(const std::function<bool(const fs::path& written)>& is_complete) {
  bool complete = has_content(temporary_);
  if (complete) {
    try {
      complete = is_complete(temporary_);
    } catch (const std::exception&) {
      complete = false; // ffmpeg cannot read it to the end
    }
  }
  if (!complete) {
    remove_quietly(temporary_);
    throw std::runtime_error("Le fichier produit est incomplet : " + shown_);
  }
  unhide_file(temporary_);
  if (const std::optional<std::string> refused = move_over(temporary_, final_)) {
    remove_quietly(temporary_);
    throw std::runtime_error("Impossible de remplacer " + shown_ + " : " + *refused);
  }
  published_ = true;
}

} // namespace silences

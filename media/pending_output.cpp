#include "media/pending_output.h"

#include "media/duration_probe.h"
#include "ranges/file_replacement.h"
#include "ranges/path_text.h"
#include "ranges/utf8_text.h"

#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <system_error>

namespace silences {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSuffix = ".en-cours";
constexpr double kDurationTolerance = 0.5;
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

} // namespace

fs::path PendingOutput::temporary_for(const fs::path& final_file) {
  const std::string name = utf8_of(final_file.filename());
  std::string temporary(".");
  if (1 + name.size() + kSuffix.size() <= kMaxName) {
    temporary.append(name);
  } else {
    // A long name is cut, and the hash of the whole name keeps two such names apart.
    const std::string tag = name_tag(name);
    const std::size_t room = kMaxName - 1 - (1 + tag.size()) - kSuffix.size();
    temporary.append(utf8_prefix(name, room)).append(1, '~').append(tag);
  }
  temporary.append(kSuffix);
  return final_file.parent_path() / path_of_utf8(temporary);
}

PendingOutput::PendingOutput(fs::path final_file)
    : final_(std::move(final_file)), temporary_(temporary_for(final_)) {
  remove_quietly(temporary_);
}

PendingOutput::~PendingOutput() {
  if (!published_) {
    remove_quietly(temporary_);
  }
}

void PendingOutput::publish(const std::function<double()>& expected_seconds) {
  bool complete = has_content(temporary_);
  if (complete) {
    const double expected = expected_seconds();
    try {
      complete = std::abs(read_duration(temporary_) - expected) <= kDurationTolerance;
    } catch (const std::exception&) {
      complete = false; // ffmpeg cannot read it to the end
    }
  }
  if (!complete) {
    remove_quietly(temporary_);
    throw std::runtime_error("Le fichier produit est incomplet : " + utf8_of(final_.filename()));
  }
  if (const std::optional<std::string> refused = move_over(temporary_, final_)) {
    remove_quietly(temporary_);
    throw std::runtime_error("Impossible de remplacer " + utf8_of(final_.filename()) + " : " +
                             *refused);
  }
  published_ = true;
}

} // namespace silences

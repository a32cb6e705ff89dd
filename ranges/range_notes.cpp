#include "ranges/range_notes.h"

#include "ranges/files/path_text.h"
#include "ranges/files/utf8_text.h"
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"
#include "ranges/side_file.h"

#include <algorithm>
#include <deque>
#include <map>
#include <stdexcept>
#include <system_error>

namespace silences {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view kNoteSeparator = " · ";

bool breaks_the_line(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

} // namespace

std::string one_line_note(std::string_view text) {
  text = trim_white_space(text);
  std::string out;
  std::size_t count = 0;
  while (!text.empty() && count < kMaxNoteLength) {
    const Utf8Step step = next_code_point(text);
    if (!step.code_point) {
      out += kReplacement;
    } else if (breaks_the_line(*step.code_point)) {
      out += ' ';
    } else {
      out.append(text.substr(0, step.length));
    }
    text.remove_prefix(step.length);
    ++count;
  }
  return std::string(trim_white_space(out));
}

std::string joined_notes(const std::vector<std::string>& notes) {
  std::vector<std::string_view> kept;
  for (const std::string& note : notes) {
    if (!note.empty() && std::find(kept.begin(), kept.end(), note) == kept.end()) {
      kept.push_back(note);
    }
  }
  std::string joined;
  for (const std::string_view note : kept) {
    if (!joined.empty()) {
      joined += kNoteSeparator;
    }
    joined += note;
  }
  return one_line_note(joined);
}

NotesRead read_notes_for_lines(const std::filesystem::path& file,
                               const std::vector<std::string>& lines) {
  NotesRead read{std::vector<std::string>(lines.size()), std::nullopt};
  SideRows triples = read_side_file(file, 3);
  if (triples.error) {
    read.error = std::move(triples.error);
    return read;
  }
  std::map<std::pair<std::string, std::string>, std::deque<std::string>> waiting;
  for (std::vector<std::string>& triple : triples.rows) {
    std::string note = one_line_note(triple[2]);
    if (!note.empty()) {
      waiting[{std::move(triple[0]), std::move(triple[1])}].push_back(std::move(note));
    }
  }
  for (std::size_t row = 0; row < lines.size() && !waiting.empty(); ++row) {
    const auto found = waiting.find(pair_for_saving(lines[row]));
    if (found != waiting.end()) {
      read.notes[row] = std::move(found->second.front());
      found->second.pop_front();
      if (found->second.empty()) {
        waiting.erase(found);
      }
    }
  }
  return read;
}

void write_notes_file(const std::filesystem::path& file, const std::vector<std::string>& lines,
                      const std::vector<std::string>& notes) {
  std::vector<std::vector<std::string>> triples;
  for (std::size_t row = 0; row < lines.size() && row < notes.size(); ++row) {
    if (!notes[row].empty()) {
      auto [start, end] = pair_for_saving(lines[row]);
      triples.push_back({std::move(start), std::move(end), notes[row]});
    }
  }
  if (!triples.empty()) {
    write_side_file(file, triples);
    return;
  }
  const auto held = hold_ranges_files();
  std::error_code removed;
  std::filesystem::remove(file, removed);
  if (removed) {
    throw std::runtime_error("impossible de supprimer " + utf8_of(file) + " : " +
                             removed.message());
  }
}

} // namespace silences

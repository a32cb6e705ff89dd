// Ranges as the edit decision list that MPlayer introduced and Kodi reads beside a video: one
// edit a line, "start end action" in seconds, action 1 muting the sound while the picture goes
// on. Lines beginning with "#" are comments; any action reads back as a range.
#include "ranges/interchange/exchange_text.h"

namespace silences::exchange {

namespace {

constexpr std::string_view kBlanks = " \t";

// The blank-separated words of a line.
std::vector<std::string_view> words_of(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = line.find_first_not_of(kBlanks);
  while (at != std::string_view::npos) {
    const std::size_t end = line.find_first_of(kBlanks, at);
    words.push_back(line.substr(at, end - at));
    at = end == std::string_view::npos ? end : line.find_first_not_of(kBlanks, end);
    if (words.size() > 3) {
      break;
    }
  }
  return words;
}

bool is_action(std::string_view word) {
  return word.size() == 1 && word[0] >= '0' && word[0] <= '3';
}

} // namespace

std::string write_edl(const std::vector<NotedRange>& ranges) {
  std::string out;
  for (const NotedRange& range : ranges) {
    out += decimal_text(millis_of(range.start), 3) + ' ' + decimal_text(millis_of(range.end), 3) +
           " 1\n";
  }
  return out;
}

ImportResult read_edl(std::string_view text) {
  RangeGathering gathered;
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    if (trim_blanks(line).empty() || trim_blanks(line).starts_with('#')) {
      continue;
    }
    const std::vector<std::string_view> words = words_of(line);
    const bool shaped = words.size() == 2 || (words.size() == 3 && is_action(words[2]));
    if (!shaped) {
      gathered.unreadable(lines.number());
      continue;
    }
    gathered.add(lines.number(), decimal_millis(words[0]), decimal_millis(words[1]), {});
  }
  return gathered.take();
}

} // namespace silences::exchange

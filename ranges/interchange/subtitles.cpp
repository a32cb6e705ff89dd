// Ranges as subtitle cues, one per range, its text the note or "[silence]": SubRip (numbered
// cues, "00:00:01,250 --> 00:00:02,000", CR LF as most of its files have) and WebVTT (a
// "WEBVTT" header, "00:00:01.250 --> 00:00:02.000", NOTE, STYLE and REGION blocks passed over).
#include "ranges/interchange/exchange_text.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace silences::exchange {

namespace {

constexpr std::string_view kArrow = "-->";

std::string cue_text(const std::string& note) {
  return note.empty() ? std::string(kSilenceCue) : note;
}

// WebVTT cue text is markup: these three characters are written as entities.
std::string escaped_cue_text(const std::string& note) {
  std::string out;
  for (const char c : cue_text(note)) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

// Whether the tag that starts the text (after its "<") is one of SubRip's: b, i, u or font,
// opening or closing.
bool is_subrip_tag(std::string_view tag) {
  if (tag.starts_with('/')) {
    tag.remove_prefix(1);
  }
  // The name is looked for in the first few characters only, so that a text of many "<"
  // stays linear.
  tag = tag.substr(0, 6);
  const std::string_view name = tag.substr(0, tag.find_first_of(" >"));
  return name == "b" || name == "i" || name == "u" || name == "font" || name == "B" ||
         name == "I" || name == "U" || name == "FONT";
}

// Cue text as plain text: tags go (in WebVTT all of them, <v Name> and <c.class> included;
// in SubRip its formatting tags, since a "<" there may be text), and the entities of WebVTT
// become their characters.
std::string plain_cue_text(std::string_view text, bool webvtt) {
  static constexpr std::pair<std::string_view, std::string_view> kEntities[] = {
      {"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&nbsp;", " "}, {"&lrm;", ""}, {"&rlm;", ""}};
  std::string out;
  bool closes_ahead = true; // false once no ">" is left: a text of many "<" stays linear
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<' && closes_ahead && (webvtt || is_subrip_tag(text.substr(i + 1)))) {
      const std::size_t close = text.find('>', i);
      closes_ahead = close != std::string_view::npos;
      if (closes_ahead) {
        i = close;
        continue;
      }
    }
    if (text[i] == '&' && webvtt) {
      const auto entity =
          std::find_if(std::begin(kEntities), std::end(kEntities),
                       [&](const auto& e) { return text.substr(i).starts_with(e.first); });
      if (entity != std::end(kEntities)) {
        out += entity->second;
        i += entity->first.size() - 1;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Reads the cues of a subtitle file line by line: a timing line opens a cue, the lines after it
// up to a blank line are its text; a block that never reaches a timing line is unreadable.
// `passed_over` tells the blocks to skip whole (WebVTT's header, NOTE, STYLE, REGION).
template <typename PassedOver>
ImportResult read_cues(std::string_view text, bool webvtt, const PassedOver& passed_over) {
  RangeGathering gathered;
  TextLines lines(text);
  std::string_view line;
  struct Cue {
    int line = 0;
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> end;
    std::string text;
  };
  std::optional<Cue> cue;
  int waiting_block = 0; // the first line of a block that has not reached its timing line
  bool skipping = false;
  bool block_start = true;
  const auto finish_cue = [&] {
    if (cue) {
      const std::string note = plain_cue_text(cue->text, webvtt);
      gathered.add(cue->line, cue->start, cue->end, note == kSilenceCue ? std::string() : note);
      cue.reset();
    }
  };
  while (lines.next(line)) {
    const bool first_of_block = std::exchange(block_start, false);
    if (trim_blanks(line).empty()) {
      finish_cue();
      if (waiting_block != 0) {
        gathered.unreadable(waiting_block);
        waiting_block = 0;
      }
      skipping = false;
      block_start = true;
      continue;
    }
    if (skipping || (first_of_block && passed_over(lines.number(), line))) {
      skipping = true;
      continue;
    }
    const std::size_t arrow = line.find(kArrow);
    // Within a cue, an arrow after something that is not a time is the cue's text: SubRip
    // has no way to escape one.
    const bool timing = arrow != std::string_view::npos &&
                        (!cue || clock_millis(line.substr(0, arrow)).has_value());
    if (timing) {
      finish_cue();
      waiting_block = 0;
      std::string_view right = trim_blanks(line.substr(arrow + kArrow.size()));
      right = right.substr(0, right.find_first_of(" \t"));
      cue = Cue{lines.number(), clock_millis(line.substr(0, arrow)), clock_millis(right), {}};
      continue;
    }
    if (cue) {
      if (!cue->text.empty()) {
        cue->text += ' ';
      }
      cue->text += line;
    } else if (waiting_block == 0) {
      waiting_block = lines.number(); // a cue's number or name, or a line that is neither
    }
  }
  finish_cue();
  if (waiting_block != 0) {
    gathered.unreadable(waiting_block);
  }
  return gathered.take();
}

bool begins_block(std::string_view line, std::string_view word) {
  return line.starts_with(word) &&
         (line.size() == word.size() || line[word.size()] == ' ' || line[word.size()] == '\t');
}

} // namespace

std::string write_subrip(const std::vector<NotedRange>& ranges) {
  std::string out;
  int number = 0;
  for (const NotedRange& range : ranges) {
    out += std::to_string(++number) + "\r\n" + clock_text(millis_of(range.start), ',') + " --> " +
           clock_text(millis_of(range.end), ',') + "\r\n" + cue_text(range.note) + "\r\n\r\n";
  }
  return out;
}

ImportResult read_subrip(std::string_view text) {
  return read_cues(text, false, [](int, std::string_view) { return false; });
}

std::string write_webvtt(const std::vector<NotedRange>& ranges) {
  std::string out = "WEBVTT\n";
  for (const NotedRange& range : ranges) {
    out += '\n';
    out += clock_text(millis_of(range.start), '.') + " --> " +
           clock_text(millis_of(range.end), '.') + "\n" + escaped_cue_text(range.note) + "\n";
  }
  return out;
}

ImportResult read_webvtt(std::string_view text) {
  return read_cues(text, true, [](int number, std::string_view line) {
    return (number == 1 && begins_block(line, "WEBVTT")) || begins_block(line, "NOTE") ||
           begins_block(line, "STYLE") || begins_block(line, "REGION");
  });
}

} // namespace silences::exchange

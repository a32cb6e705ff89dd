// Audacity's label track as text: one label a line, "start<TAB>end<TAB>text", seconds with six
// decimals. A spectral label adds a line of its own after it that starts with a backslash and
// holds its frequencies; it is passed over. Older files separate the fields with blanks.
#include "ranges/interchange/exchange_text.h"

#include <algorithm>

namespace silences::exchange {

namespace {

// Seconds with a dot, or with a comma as some locales wrote them.
std::optional<std::int64_t> label_millis(std::string_view field) {
  if (const auto millis = decimal_millis(field, '.')) {
    return millis;
  }
  return decimal_millis(field, ',');
}

struct LabelFields {
  std::string_view start;
  std::string_view end;
  std::string_view text;
};

// The three fields of a label line: at the first two tabs, or else at the first two runs of
// blanks.
LabelFields label_fields(std::string_view line) {
  const char separator = line.find('\t') != std::string_view::npos ? '\t' : ' ';
  LabelFields fields;
  std::string_view* parts[] = {&fields.start, &fields.end};
  for (std::string_view* part : parts) {
    if (separator == ' ') {
      line = trim_blanks(line);
    }
    const std::size_t at = line.find(separator);
    *part = line.substr(0, at);
    line = at == std::string_view::npos ? std::string_view{} : line.substr(at + 1);
  }
  fields.text = line;
  return fields;
}

} // namespace

std::string write_audacity_labels(const std::vector<NotedRange>& ranges) {
  std::string out;
  for (const NotedRange& range : ranges) {
    std::string note = range.note;
    std::replace(note.begin(), note.end(), '\t', ' ');
    out += decimal_text(millis_of(range.start), 6) + '\t' + decimal_text(millis_of(range.end), 6) +
           '\t' + note + '\n';
  }
  return out;
}

ImportResult read_audacity_labels(std::string_view text) {
  RangeGathering gathered;
  TextLines lines(text);
  std::string_view line;
  while (lines.next(line)) {
    if (trim_blanks(line).empty() || line.starts_with('\\')) {
      continue;
    }
    const LabelFields fields = label_fields(line);
    gathered.add(lines.number(), label_millis(fields.start), label_millis(fields.end), fields.text);
  }
  return gathered.take();
}

} // namespace silences::exchange

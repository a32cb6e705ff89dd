// Ranges as a table of comma-separated values (RFC 4180): this editor's spreadsheet table and
// REAPER's region list. Both are read by one reader, which finds its columns by the header's
// names and takes "," or ";" between fields.
#include "ranges/interchange/exchange_text.h"

#include <algorithm>
#include <array>

namespace silences::exchange {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kRecordEnd = "\r\n";

// A field as RFC 4180 writes it: in quotation marks, inner ones doubled, when it holds the
// separator, a quotation mark or a line break.
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string out = "\"";
  for (const char c : text) {
    out += c;
    if (c == '"') {
      out += '"';
    }
  }
  return out + '"';
}

// A spreadsheet takes a cell that begins with one of these for a formula, which may run
// commands: such a note is written after an apostrophe, which a spreadsheet shows as text and
// the reader below takes off again. A note beginning with an apostrophe gets one too, so that
// every note reads back the same.
constexpr std::string_view kFormulaLeads = "=+-@'";

std::string spreadsheet_text(const std::string& note) {
  if (!note.empty() && kFormulaLeads.find(note.front()) != std::string_view::npos) {
    return "'" + note;
  }
  return note;
}

// One record of the table: the line it begins on and its fields.
struct Record {
  int line = 0;
  std::vector<std::string> fields;
};

// The records of a table in order. A quoted field may hold separators, doubled quotation
// marks and line breaks; text after its closing quotation mark is kept as it is.
class Records {
public:
  Records(std::string_view text, char separator) : _text(text), _separator(separator) {}

  bool next(Record& record) {
    if (_at >= _text.size()) {
      return false;
    }
    record.line = ++_line;
    record.fields.assign(1, {});
    bool quoted = false;
    while (_at < _text.size()) {
      const char c = _text[_at++];
      std::string& field = record.fields.back();
      if (quoted) {
        if (c == '"' && _at < _text.size() && _text[_at] == '"') {
          field += '"';
          ++_at;
        } else if (c == '"') {
          quoted = false;
        } else {
          _line += c == '\n' ? 1 : 0;
          field += c;
        }
      } else if (c == '"' && field.empty()) {
        quoted = true;
      } else if (c == _separator) {
        record.fields.emplace_back();
      } else if (c == '\n') {
        break;
      } else {
        field += c;
      }
    }
    if (!record.fields.back().empty() && record.fields.back().back() == '\r') {
      record.fields.back().pop_back();
    }
    return true;
  }

private:
  std::string_view _text;
  char _separator;
  std::size_t _at = 0;
  int _line = 0;
};

// ";" when the first line holds more of them than commas, outside quotation marks (a French
// spreadsheet's choice), else ",".
char separator_of(std::string_view text) {
  const std::string_view first = text.substr(0, text.find('\n'));
  std::size_t commas = 0;
  std::size_t semicolons = 0;
  bool quoted = false;
  for (const char c : first) {
    quoted = c == '"' ? !quoted : quoted;
    commas += !quoted && c == ',';
    semicolons += !quoted && c == ';';
  }
  return semicolons > commas ? ';' : ',';
}

std::string lower_ascii(std::string_view text) {
  std::string out(trim_blanks(text));
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// Where the table keeps each value; -1 for a column it does not have.
struct Columns {
  int start = 0;
  int end = 1;
  int length = -1;
  int note = -1;
  int kind = -1;       // REAPER's "#": R1 for a region, M1 for a marker
  bool reaper = false; // REAPER's header: names are taken as they are
};

bool is_one_of(const std::string& name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// The columns that a header names, or no value when the record is no header (its first field
// is a time).
std::optional<Columns> header_columns(const Record& header) {
  if (decimal_millis(header.fields.front()) || clock_millis(header.fields.front()) ||
      decimal_millis(header.fields.front(), ',')) {
    return std::nullopt;
  }
  Columns columns{-1, -1, -1, -1, -1, false};
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    const std::string name = lower_ascii(header.fields[i]);
    const int at = static_cast<int>(i);
    if (is_one_of(name, {"debut", "début", "start", "begin", "start time", "in"})) {
      columns.start = at;
    } else if (is_one_of(name, {"fin", "end", "stop", "end time", "out"})) {
      columns.end = at;
    } else if (is_one_of(name, {"duree", "durée", "length", "duration"})) {
      columns.length = at;
    } else if (is_one_of(name, {"note", "name", "nom", "label", "texte", "text"})) {
      columns.note = at;
    } else if (name == "#") {
      columns.kind = at;
      columns.reaper = true;
    }
  }
  return columns;
}

// Without a header: start, end, then the note last of three or four columns (this editor's
// order, "debut,fin,duree,note").
Columns positional_columns(const Record& first) {
  Columns columns;
  const std::size_t count = first.fields.size();
  columns.note = count >= 4 ? 3 : count == 3 ? 2 : -1;
  return columns;
}

std::string_view field_at(const Record& record, int column) {
  if (column < 0 || static_cast<std::size_t>(column) >= record.fields.size()) {
    return {};
  }
  return record.fields[static_cast<std::size_t>(column)];
}

// A time of the table: m:ss.fff or h:mm:ss.fff, or seconds with a dot (or with a comma in a
// table separated by ";").
std::optional<std::int64_t> table_millis(std::string_view field, char separator) {
  if (field.find(':') != std::string_view::npos) {
    return clock_millis(field);
  }
  if (const auto millis = decimal_millis(field, '.')) {
    return millis;
  }
  return separator == ';' ? decimal_millis(field, ',') : std::nullopt;
}

bool is_blank(const Record& record) {
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& field) { return trim_blanks(field).empty(); });
}

} // namespace

std::string write_csv(const std::vector<NotedRange>& ranges) {
  std::string out = std::string(kByteOrderMark) + "debut,fin,duree,note" + std::string(kRecordEnd);
  for (const NotedRange& range : ranges) {
    const std::int64_t start = millis_of(range.start);
    const std::int64_t end = millis_of(range.end);
    out += decimal_text(start, 3) + ',' + decimal_text(end, 3) + ',' +
           decimal_text(std::max<std::int64_t>(end - start, 0), 3) + ',' +
           csv_field(spreadsheet_text(range.note)) + std::string(kRecordEnd);
  }
  return out;
}

std::string write_reaper_regions(const std::vector<NotedRange>& ranges) {
  std::string out = "#,Name,Start,End,Length" + std::string(kRecordEnd);
  int number = 0;
  for (const NotedRange& range : ranges) {
    const std::int64_t start = millis_of(range.start);
    const std::int64_t end = millis_of(range.end);
    out += 'R';
    out += std::to_string(++number) + ',' + csv_field(range.note) + ',' +
           clock_text(start, '.', true) + ',' + clock_text(end, '.', true) + ',' +
           clock_text(std::max<std::int64_t>(end - start, 0), '.', true) + std::string(kRecordEnd);
  }
  return out;
}

ImportResult read_table(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) {
    text.remove_prefix(kByteOrderMark.size());
  }
  const char separator = separator_of(text);
  Records records(text, separator);
  RangeGathering gathered;
  std::optional<Columns> columns;
  Record record;
  while (records.next(record)) {
    if (is_blank(record)) {
      continue;
    }
    if (!columns) {
      columns = header_columns(record);
      if (columns) {
        continue;
      }
      columns = positional_columns(record);
    }
    const std::string_view kind = trim_blanks(field_at(record, columns->kind));
    if (kind.starts_with('M') || kind.starts_with('m')) {
      continue; // a REAPER marker: a point, not a range
    }
    const std::optional<std::int64_t> start =
        table_millis(field_at(record, columns->start), separator);
    std::optional<std::int64_t> end = table_millis(field_at(record, columns->end), separator);
    if (columns->end < 0 && start) {
      if (const auto length = table_millis(field_at(record, columns->length), separator)) {
        end = *start + *length;
      }
    }
    std::string_view note = field_at(record, columns->note);
    if (!columns->reaper && note.starts_with('\'')) {
      note.remove_prefix(1);
    }
    gathered.add(record.line, start, end, note);
  }
  return gathered.take();
}

} // namespace silences::exchange

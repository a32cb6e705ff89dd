#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace silences {

// The formats in which ranges leave and enter the editor, for other tools:
// - AudacityLabels: a label track, "start<TAB>end<TAB>note" in seconds with six decimals;
//   lines of a label's frequencies (they begin with a backslash) are passed over.
// - Csv: a spreadsheet table, UTF-8 with a byte-order mark, RFC 4180, header
//   "debut,fin,duree,note", seconds with a dot and three decimals. Read back with "," or ";"
//   between fields (a French spreadsheet saves with ";" and decimal commas), with or without
//   a header.
// - SubRip, WebVtt: one cue per range, its text the note or "[silence]".
// - Edl: the edit list that video players read beside a film, "start end 1" per line, action
//   1 being "mute"; it has no place for notes.
// - ReaperRegions: REAPER's region list, "#,Name,Start,End,Length", times as m:ss.mmm.
enum class ExchangeFormat { AudacityLabels, Csv, SubRip, WebVtt, Edl, ReaperRegions };

// One range as it travels: its times in seconds and its note (one line, possibly empty).
struct NotedRange {
  double start = 0;
  double end = 0;
  std::string note;
};

// The whole text of a file in `format` holding the ranges in their order. Times are written to
// the nearest millisecond (negative times as 0); a note is written so that it reads back the
// same (each format's escaping), except in Edl, which drops it.
std::string export_ranges(const std::vector<NotedRange>& ranges, ExchangeFormat format);

// What a file gave: its ranges in file order, each with start < end, both times finite and on
// whole milliseconds, notes cleaned by one_line_note; and the 1-based numbers of the lines that
// held something that did not read as a range (a reversed or empty range, a time that is not a
// number, a line that is not of the format). Times are not bounded: the caller cuts them to
// its recording.
struct ImportResult {
  std::vector<NotedRange> ranges;
  std::vector<int> unreadable_lines; // 1-based line numbers
};

// Reads `text` as a file in `format`. Never throws on bad text (binary bytes, invalid UTF-8,
// huge lines): what does not read is counted in unreadable_lines. Time and memory grow with
// the text's length only.
ImportResult import_ranges(std::string_view text, ExchangeFormat format);

// The format of a file, told by the content where it is plain (a "WEBVTT" header, a SubRip
// timing line, REAPER's or this editor's CSV header), else by the extension (.txt, .csv,
// .srt, .vtt, .edl, letter case ignored), else by lines of numbers (tab-separated: Audacity;
// blank-separated: Edl). No value when neither tells.
std::optional<ExchangeFormat> guess_format(const std::filesystem::path& file,
                                           std::string_view text);

// The file name extension of each format, with its dot (".txt", ".csv"...).
std::string_view extension_of(ExchangeFormat format);

// The time text of seconds rounded to the nearest millisecond (2.675 gives "0:02:675", where
// format_time, which truncates, gives "0:02:674"); negative and NaN values give "0:00:000".
std::string nearest_time_text(double seconds);

} // namespace silences

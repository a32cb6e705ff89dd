#pragma once

#include "ranges/interchange.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The pieces that the readers and writers of the exchange formats share: lines with their
// numbers, times as whole milliseconds, and the gathering of what a file gave.
namespace silences::exchange {

// The lines of a text in order with their 1-based numbers, without their line breaks (LF or
// CR LF) and without a UTF-8 byte-order mark at the start.
class TextLines {
public:
  explicit TextLines(std::string_view text);
  // False once every line has been given.
  bool next(std::string_view& line);
  int number() const { return _number; } // of the line given last

private:
  std::string_view _text;
  std::size_t _next = 0;
  int _number = 0;
};

// A decimal number of seconds ("12", "-1.5", ".25", with `decimal` as the decimal sign) in
// whole milliseconds, rounded to the nearest (half away from zero); no value for anything
// else, exponents and more than twelve integer digits included.
std::optional<std::int64_t> decimal_millis(std::string_view text, char decimal = '.');

// A clock time "h:mm:ss.fff", "mm:ss.fff" (or with a comma before the fraction, as SubRip
// writes), blanks around it allowed, in whole milliseconds rounded to the nearest; no value
// for anything else, a single field included.
std::optional<std::int64_t> clock_millis(std::string_view text);

// Seconds in whole milliseconds, to the nearest; negative and NaN values give 0, huge ones
// are capped.
std::int64_t millis_of(double seconds);

// Milliseconds as decimal seconds with `decimals` digits after the dot (3 or more).
std::string decimal_text(std::int64_t millis, int decimals);

// Milliseconds as "hh:mm:ss{fraction_sign}fff" (SubRip, WebVTT) or, with `short_form`, as
// "m:ss.fff" (REAPER's minutes and seconds).
std::string clock_text(std::int64_t millis, char fraction_sign, bool short_form = false);

// The text without blanks and tabs at either end.
std::string_view trim_blanks(std::string_view text);

// Gathers what a file gives: a range read on a line, or a line that did not read.
class RangeGathering {
public:
  // A range whose times read; a reversed or empty one counts as an unreadable line.
  void add(int line, std::optional<std::int64_t> start, std::optional<std::int64_t> end,
           std::string_view note);
  void unreadable(int line);
  ImportResult take() { return std::move(_result); }

private:
  ImportResult _result;
};

// The readers and writers of each format.
std::string write_audacity_labels(const std::vector<NotedRange>& ranges);
ImportResult read_audacity_labels(std::string_view text);
std::string write_csv(const std::vector<NotedRange>& ranges);
std::string write_reaper_regions(const std::vector<NotedRange>& ranges);
ImportResult read_table(std::string_view text); // Csv and ReaperRegions alike
std::string write_subrip(const std::vector<NotedRange>& ranges);
ImportResult read_subrip(std::string_view text);
std::string write_webvtt(const std::vector<NotedRange>& ranges);
ImportResult read_webvtt(std::string_view text);
std::string write_edl(const std::vector<NotedRange>& ranges);
ImportResult read_edl(std::string_view text);

// The cue text of a range without a note, in SubRip and WebVTT.
inline constexpr std::string_view kSilenceCue = "[silence]";

} // namespace silences::exchange

#include "ranges/interchange.h"

#include "ranges/files/path_text.h"
#include "ranges/interchange/exchange_text.h"

#include <algorithm>
#include <cstdio>

namespace silences {

namespace {

using namespace exchange;

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  return out;
}

// The first lines of the text that are not blank, at most `count`, from its first 64 KiB.
std::vector<std::string_view> first_lines(std::string_view text, std::size_t count) {
  TextLines lines(text.substr(0, std::size_t{64} << 10));
  std::vector<std::string_view> found;
  std::string_view line;
  while (found.size() < count && lines.next(line)) {
    if (!trim_blanks(line).empty()) {
      found.push_back(trim_blanks(line));
    }
  }
  return found;
}

// A format that the content states plainly, whatever the file's name.
std::optional<ExchangeFormat> stated_format(const std::vector<std::string_view>& lines) {
  if (lines.empty()) {
    return std::nullopt;
  }
  const std::string first = lower_ascii(lines.front());
  if (lines.front().starts_with("WEBVTT")) {
    return ExchangeFormat::WebVtt;
  }
  if (first.starts_with("#,name") || first.starts_with("#;name")) {
    return ExchangeFormat::ReaperRegions;
  }
  if (first.starts_with("debut,fin") || first.starts_with("debut;fin") ||
      first.starts_with("début,fin") || first.starts_with("début;fin")) {
    return ExchangeFormat::Csv;
  }
  const bool subrip_timing = std::any_of(lines.begin(), lines.end(), [](std::string_view line) {
    const std::size_t arrow = line.find("-->");
    return arrow != std::string_view::npos &&
           line.substr(0, arrow).find(',') != std::string_view::npos;
  });
  if (subrip_timing) {
    return ExchangeFormat::SubRip;
  }
  return std::nullopt;
}

std::optional<ExchangeFormat> format_of_extension(const std::filesystem::path& file) {
  const std::string extension = lower_ascii(utf8_of(file.extension()));
  for (const ExchangeFormat format :
       {ExchangeFormat::AudacityLabels, ExchangeFormat::Csv, ExchangeFormat::SubRip,
        ExchangeFormat::WebVtt, ExchangeFormat::Edl}) {
    if (extension == extension_of(format)) {
      return format;
    }
  }
  return std::nullopt;
}

// What lines of numbers look like: timings, tab-separated labels, blank-separated edits.
std::optional<ExchangeFormat> shaped_format(const std::vector<std::string_view>& lines) {
  for (const std::string_view line : lines) {
    if (line.find("-->") != std::string_view::npos) {
      return ExchangeFormat::WebVtt;
    }
  }
  if (lines.empty() ||
      !decimal_millis(lines.front().substr(0, lines.front().find_first_of(" \t")))) {
    return std::nullopt;
  }
  return lines.front().find('\t') != std::string_view::npos ? ExchangeFormat::AudacityLabels
                                                            : ExchangeFormat::Edl;
}

} // namespace

std::string_view extension_of(ExchangeFormat format) {
  switch (format) {
  case ExchangeFormat::AudacityLabels:
    return ".txt";
  case ExchangeFormat::Csv:
  case ExchangeFormat::ReaperRegions:
    return ".csv";
  case ExchangeFormat::SubRip:
    return ".srt";
  case ExchangeFormat::WebVtt:
    return ".vtt";
  case ExchangeFormat::Edl:
    return ".edl";
  }
  return {};
}

std::string export_ranges(const std::vector<NotedRange>& ranges, ExchangeFormat format) {
  switch (format) {
  case ExchangeFormat::AudacityLabels:
    return write_audacity_labels(ranges);
  case ExchangeFormat::Csv:
    return write_csv(ranges);
  case ExchangeFormat::SubRip:
    return write_subrip(ranges);
  case ExchangeFormat::WebVtt:
    return write_webvtt(ranges);
  case ExchangeFormat::Edl:
    return write_edl(ranges);
  case ExchangeFormat::ReaperRegions:
    return write_reaper_regions(ranges);
  }
  return {};
}

ImportResult import_ranges(std::string_view text, ExchangeFormat format) {
  switch (format) {
  case ExchangeFormat::AudacityLabels:
    return read_audacity_labels(text);
  case ExchangeFormat::Csv:
  case ExchangeFormat::ReaperRegions:
    return read_table(text);
  case ExchangeFormat::SubRip:
    return read_subrip(text);
  case ExchangeFormat::WebVtt:
    return read_webvtt(text);
  case ExchangeFormat::Edl:
    return read_edl(text);
  }
  return {};
}

std::optional<ExchangeFormat> guess_format(const std::filesystem::path& file,
                                           std::string_view text) {
  const std::vector<std::string_view> lines = first_lines(text, 8);
  if (const auto stated = stated_format(lines)) {
    return stated;
  }
  if (const auto named = format_of_extension(file)) {
    return named;
  }
  return shaped_format(lines);
}

std::string nearest_time_text(double seconds) {
  const std::int64_t millis = millis_of(seconds);
  char text[48];
  std::snprintf(text, sizeof text, "%lld:%02lld:%03lld", static_cast<long long>(millis / 60000),
                static_cast<long long>(millis / 1000 % 60), static_cast<long long>(millis % 1000));
  return text;
}

} // namespace silences

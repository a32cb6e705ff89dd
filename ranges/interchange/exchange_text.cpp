#include "ranges/interchange/exchange_text.h"

#include "ranges/range_notes.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace silences::exchange {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// Twelve digits of seconds are thirty thousand years: far beyond any recording, and far
// within the range of whole milliseconds in 64 bits.
constexpr std::size_t kMaxWholeDigits = 12;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Digits only, at most `max` of them; no value otherwise.
std::optional<std::int64_t> whole_number(std::string_view digits, std::size_t max) {
  if (digits.empty() || digits.size() > max) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char c : digits) {
    if (!is_digit(c)) {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  return value;
}

// Fraction digits (any number of them) as milliseconds, rounded half up; 1000 when they round
// up to a whole second. No value for a character that is not a digit.
std::optional<std::int64_t> fraction_millis(std::string_view digits) {
  std::int64_t millis = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const char c = i < digits.size() ? digits[i] : '0';
    if (!is_digit(c)) {
      return std::nullopt;
    }
    millis = millis * 10 + (c - '0');
  }
  for (std::size_t i = 3; i < digits.size(); ++i) {
    if (!is_digit(digits[i])) {
      return std::nullopt;
    }
  }
  const bool up = digits.size() > 3 && digits[3] >= '5';
  return millis + (up ? 1 : 0);
}

} // namespace

TextLines::TextLines(std::string_view text) : _text(text) {
  if (_text.starts_with(kByteOrderMark)) {
    _text.remove_prefix(kByteOrderMark.size());
  }
}

bool TextLines::next(std::string_view& line) {
  if (_next >= _text.size()) {
    return false;
  }
  const std::size_t end = _text.find('\n', _next);
  const std::size_t stop = end == std::string_view::npos ? _text.size() : end;
  line = _text.substr(_next, stop - _next);
  if (line.ends_with('\r')) {
    line.remove_suffix(1);
  }
  _next = stop + 1;
  ++_number;
  return true;
}

std::string_view trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::optional<std::int64_t> decimal_millis(std::string_view text, char decimal) {
  text = trim_blanks(text);
  const bool negative = text.starts_with('-');
  if (negative || text.starts_with('+')) {
    text.remove_prefix(1);
  }
  const std::size_t sign = text.find(decimal);
  const std::string_view whole = text.substr(0, sign);
  const std::string_view fraction =
      sign == std::string_view::npos ? std::string_view{} : text.substr(sign + 1);
  if (whole.empty() && fraction.empty()) {
    return std::nullopt;
  }
  const std::optional<std::int64_t> seconds =
      whole.empty() ? std::optional<std::int64_t>(0) : whole_number(whole, kMaxWholeDigits);
  const std::optional<std::int64_t> millis = fraction_millis(fraction);
  if (!seconds || !millis) {
    return std::nullopt;
  }
  const std::int64_t total = *seconds * 1000 + *millis;
  return negative ? -total : total;
}

std::optional<std::int64_t> clock_millis(std::string_view text) {
  text = trim_blanks(text);
  std::int64_t whole_seconds = 0;
  int fields = 0;
  while (true) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
      break;
    }
    const std::optional<std::int64_t> field = whole_number(text.substr(0, colon), 9);
    if (!field || ++fields > 2) {
      return std::nullopt;
    }
    whole_seconds = whole_seconds * 60 + *field;
    text.remove_prefix(colon + 1);
  }
  const std::size_t sign = text.find_first_of(".,");
  const std::optional<std::int64_t> seconds = whole_number(text.substr(0, sign), 9);
  const std::optional<std::int64_t> millis =
      fraction_millis(sign == std::string_view::npos ? std::string_view{} : text.substr(sign + 1));
  if (fields == 0 || !seconds || !millis) {
    return std::nullopt;
  }
  return (whole_seconds * 60 + *seconds) * 1000 + *millis;
}

std::int64_t millis_of(double seconds) {
  // Beyond this many milliseconds (three hundred years), times are capped.
  constexpr double kMaxMillis = 1e13;
  if (!(seconds > 0)) {
    return 0;
  }
  return std::llround(std::min(seconds * 1000.0, kMaxMillis));
}

std::string decimal_text(std::int64_t millis, int decimals) {
  char fraction[8];
  std::snprintf(fraction, sizeof fraction, ".%03lld", static_cast<long long>(millis % 1000));
  return std::to_string(millis / 1000) + fraction +
         std::string(static_cast<std::size_t>(decimals - 3), '0');
}

std::string clock_text(std::int64_t millis, char fraction_sign, bool short_form) {
  const long long ms = millis % 1000;
  const long long seconds = (millis / 1000) % 60;
  const long long minutes = millis / 60000;
  char text[64];
  if (short_form) {
    std::snprintf(text, sizeof text, "%lld:%02lld.%03lld", minutes, seconds, ms);
  } else {
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld%c%03lld", minutes / 60, minutes % 60,
                  seconds, fraction_sign, ms);
  }
  return text;
}

void RangeGathering::add(int line, std::optional<std::int64_t> start,
                         std::optional<std::int64_t> end, std::string_view note) {
  if (!start || !end || *start >= *end) {
    unreadable(line);
    return;
  }
  _result.ranges.push_back({static_cast<double>(*start) / 1000.0,
                            static_cast<double>(*end) / 1000.0, one_line_note(note)});
}

void RangeGathering::unreadable(int line) {
  _result.unreadable_lines.push_back(line);
}

} // namespace silences::exchange

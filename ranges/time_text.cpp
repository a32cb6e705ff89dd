#include "ranges/time_text.h"

#include "ranges/files/utf8_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace silences {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

[[noreturn]] void fail(std::string_view text, const std::string& why) {
  throw std::runtime_error("temps invalide « " + std::string(text) + " » : " + why);
}

// Reads one field: optional white space, an optional sign, one or more ASCII digits, optional
// white space. `name` is the field's French name, used in the messages.
std::int64_t read_field(std::string_view text, std::string_view piece, std::string_view name) {
  std::string_view digits = trim_white_space(piece);
  const bool negative = !digits.empty() && digits.front() == '-';
  if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
    digits.remove_prefix(1);
  }
  const auto describe = [&] {
    return "les " + std::string(name) + " « " + std::string(piece) + " »";
  };
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    fail(text, describe() + " ne sont pas un nombre entier");
  }
  std::uint64_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::uint64_t(kMax);
  if (error == std::errc::result_out_of_range || magnitude > limit) {
    fail(text, describe() + " sont trop grandes");
  }
  if (!negative) {
    return static_cast<std::int64_t>(magnitude);
  }
  return magnitude == limit ? kMin : -static_cast<std::int64_t>(magnitude);
}

} // namespace

double parse_time(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    pieces.push_back(text.substr(start, colon - start));
    if (colon == std::string_view::npos) {
      break;
    }
    start = colon + 1;
  }
  if (pieces.size() != 3) {
    fail(text, "il faut trois nombres séparés par « : » (minutes:secondes:millisecondes)");
  }
  const std::int64_t minutes = read_field(text, pieces[0], "minutes");
  const std::int64_t seconds = read_field(text, pieces[1], "secondes");
  const std::int64_t millis = read_field(text, pieces[2], "millisecondes");

  // minutes × 60 + seconds, exactly, or an error when it leaves the 64-bit range.
  if (minutes > kMax / 60 || minutes < kMin / 60) {
    fail(text, "les minutes sont trop grandes");
  }
  const std::int64_t whole_minutes = minutes * 60;
  if ((seconds > 0 && whole_minutes > kMax - seconds) ||
      (seconds < 0 && whole_minutes < kMin - seconds)) {
    fail(text, "le temps est trop grand");
  }
  return static_cast<double>(whole_minutes + seconds) + static_cast<double>(millis) / 1000.0;
}

namespace {

// "{minutes}:ss:mmm": the time text's layout, from its three fields.
std::string clock_text(std::string minutes, int secs, int millis) {
  std::string text = std::move(minutes);
  text += ':';
  text += static_cast<char>('0' + secs / 10);
  text += static_cast<char>('0' + secs % 10);
  text += ':';
  text += static_cast<char>('0' + millis / 100);
  text += static_cast<char>('0' + millis / 10 % 10);
  text += static_cast<char>('0' + millis % 10);
  return text;
}

} // namespace

std::string format_time(double seconds) {
  constexpr double kLargest = 9223372036854774784.0; // the largest double below 2^63
  const double x = seconds > 0 ? std::fmin(seconds, kLargest) : 0.0;
  const double whole = std::floor(x);
  const auto total = static_cast<std::int64_t>(whole); // exact: whole is an integer below 2^63
  const std::int64_t minutes = total / 60;
  const auto secs = static_cast<int>(total % 60);
  // x - whole is exact; the product is rounded to a double, then truncated.
  const auto millis = static_cast<int>((x - whole) * 1000.0);

  return clock_text(std::to_string(minutes), secs, millis);
}

std::string format_milliseconds(std::int64_t milliseconds) {
  const std::int64_t ms = milliseconds > 0 ? milliseconds : 0;
  const std::int64_t seconds = ms / 1000;
  return clock_text(std::to_string(seconds / 60), static_cast<int>(seconds % 60),
                    static_cast<int>(ms % 1000));
}

std::int64_t nearest_millisecond(double seconds) {
  // Well past any recording's length, and still far from the 64-bit limit.
  constexpr double kLongest = 1e15;
  if (!(seconds > 0)) {
    return 0;
  }
  return std::llround(std::fmin(seconds, kLongest) * 1000.0);
}

namespace {

// A field of ASCII digits, between `fewest` and `most` of them; no value otherwise.
std::optional<std::int64_t> digits_field(std::string_view field, std::size_t fewest,
                                         std::size_t most) {
  if (field.size() < fewest || field.size() > most ||
      field.find_first_not_of("0123456789") != std::string_view::npos) {
    return std::nullopt;
  }
  std::int64_t value = 0;
  for (const char digit : field) {
    value = value * 10 + (digit - '0');
  }
  return value;
}

std::vector<std::string_view> split_at_colons(std::string_view text) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t colon = text.find(':', start);
    fields.push_back(text.substr(start, colon - start));
    if (colon == std::string_view::npos) {
      return fields;
    }
    start = colon + 1;
  }
}

} // namespace

std::optional<std::int64_t> read_typed_time(std::string_view text) {
  // The leading field may be long, but not so long that the sum leaves 64 bits; and a time
  // longer than 10^12 s (some 30,000 years) is not a time in a recording.
  constexpr std::size_t kLeadingDigits = 15;
  constexpr std::int64_t kLongestSeconds = 1'000'000'000'000;
  std::vector<std::string_view> fields;
  std::optional<std::int64_t> millis;
  if (const std::size_t point = text.find_first_of(".,"); point != std::string_view::npos) {
    const std::string_view fraction = text.substr(point + 1);
    millis = digits_field(fraction, 1, 3);
    for (std::size_t i = fraction.size(); millis && i < 3; ++i) {
      *millis *= 10;
    }
    fields = split_at_colons(text.substr(0, point));
  } else {
    fields = split_at_colons(text);
    if (fields.size() < 3) {
      return std::nullopt;
    }
    millis = digits_field(fields.back(), 1, 3);
    fields.pop_back();
  }
  if (!millis || fields.size() < 2 || fields.size() > 3) {
    return std::nullopt;
  }
  // The leading field is unbounded; every later one is a two-digit count below 60.
  std::optional<std::int64_t> total = digits_field(fields.front(), 1, kLeadingDigits);
  for (std::size_t i = 1; total && i < fields.size(); ++i) {
    const std::optional<std::int64_t> field = digits_field(fields[i], 1, 2);
    if (!field || *field >= 60) {
      return std::nullopt;
    }
    *total = *total * 60 + *field;
  }
  if (!total || *total > kLongestSeconds) {
    return std::nullopt;
  }
  return *total * 1000 + *millis;
}

} // namespace silences

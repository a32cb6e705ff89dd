#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace silences {

// Reads a time text "minutes:seconds:milliseconds" into seconds.
// Each of the three fields is a whole decimal number with optional blanks around it and an
// optional sign; fields have no range limit and simply add up. Throws std::runtime_error
// (or a subclass) with a message when the text is not a time text.
// Fields are 64-bit integers: a field that does not fit, or minutes × 60 + seconds that does not
// fit, is an error too, never a wrapped value. Only the ASCII digits 0 to 9 count as digits;
// blanks are any Unicode white space.
double parse_time(std::string_view text);

// Writes seconds as "m:ss:mmm", milliseconds truncated from the exact value of the double.
// Negative values, negative zero and NaN give "0:00:000".
// Never throws: values of 2^63 seconds and more, +infinity included, are clamped to the largest
// double below 2^63 (9223372036854774784 s, "153722867280912913:04:000"), which keeps the
// function monotonic and keeps its arithmetic exact in 64-bit integers.
std::string format_time(double seconds);

// Whole milliseconds as a time text, "m:ss:mmm" with minutes unbounded; negative values give
// "0:00:000". Exact: no double is involved, so the text never loses a millisecond.
std::string format_milliseconds(std::int64_t milliseconds);

// The time rounded to the nearest whole millisecond, halves away from zero; negative values and
// NaN give 0. The time under the pointer becomes an edge's text through it.
std::int64_t nearest_millisecond(double seconds);

// A time as the user types it, in whole milliseconds, read from its digits: "m:ss:mmm" (the
// time text), "m:ss.mmm" or "m:ss,mmm", and "h:mm:ss:mmm" (or "h:mm:ss.mmm") for an act past an
// hour. Minutes (hours in the four-field form) have one digit or more; seconds, and the minutes
// of the four-field form, one or two and stay below 60; milliseconds one to three digits,
// counted as milliseconds after a colon ("0:05:25" is 25 ms) and as a decimal fraction after a
// point or a comma ("0:05.25" is 250 ms). No value for anything else: blanks inside, a sign,
// seconds of 60 or more, four digits of milliseconds.
std::optional<std::int64_t> read_typed_time(std::string_view text);

} // namespace silences

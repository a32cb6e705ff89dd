#pragma once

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

} // namespace silences

#pragma once

#include <string>
#include <string_view>

namespace silences {

// Reads a time text "minutes:seconds:milliseconds" into seconds.
// Each of the three fields is a whole decimal number with optional blanks around it and an
// optional sign; fields have no range limit and simply add up. Throws std::runtime_error
// (or a subclass) with a message when the text is not a time text.
double parse_time(std::string_view text);

// Writes seconds as "m:ss:mmm", milliseconds truncated from the exact value of the double.
// Negative values, negative zero and NaN give "0:00:000".
std::string format_time(double seconds);

} // namespace silences

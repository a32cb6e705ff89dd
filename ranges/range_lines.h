#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace silences {

// A silence range in seconds, (start, end), in the order the line gives them.
using Region = std::pair<double, double>;

// "{start}  ->  {end}".
std::string make_range_line(std::string_view start, std::string_view end);

// Splits a line at every "->" and trims each piece; exactly two pieces or no value.
std::optional<std::pair<std::string, std::string>> split_range_line(std::string_view line);

// The two pieces of a line parsed as time texts, or no value when the line does not read.
std::optional<Region> region_of_line(std::string_view line);

// The pair that saving writes for a line: the line split at its first "->", both pieces
// trimmed. A hand-edited end such as "0:02:000->x" thus survives a save round trip; a line
// without any "->" gives the trimmed line and an empty end.
std::pair<std::string, std::string> pair_for_saving(std::string_view line);

} // namespace silences

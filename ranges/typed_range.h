#pragma once

#include "ranges/range_lines.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace silences {

// A range typed over a line of the list: its region and the line that stores it, both ends
// written as time texts from the typed digits (so "5:12.350" is stored as 5:12:350, exactly),
// joined as "{start}  ->  {end}". The region is the line's, as the list reads it.
struct TypedRange {
  Region region;
  std::string line;
};

// What a typed end that does not read is told: the form expected, with an example.
inline constexpr const char* kTypedTimeHint = "attendu m:ss:mmm, par exemple 0:12:250";

// Reads `text` by the range-line rule (split at "->", pieces trimmed), each end in one of the
// forms of read_typed_time. It is a range when start < end and both lie within
// [0, act_duration]; with no duration (no audio loaded) no text is. Otherwise the French reason,
// for "❌ Plage non valide : {texte} ({raison})".
std::variant<TypedRange, std::string> read_typed_range(std::string_view text,
                                                       std::optional<double> act_duration);

} // namespace silences

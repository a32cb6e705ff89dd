#pragma once

#include "ranges/range_lines.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace silences {

// A range typed over a line of the list: its region and the line that stores it, the two
// typed time texts, trimmed, joined as "{start}  ->  {end}" (they are kept as typed, since
// parsing and formatting again may lose a millisecond).
struct TypedRange {
  Region region;
  std::string line;
};

// Reads `text` by the range-line rule (split at "->", pieces trimmed, both time texts). It is
// a range when start < end and both lie within [0, act_duration]; with no duration (no audio
// loaded) no text is. Otherwise the French reason, for "❌ Plage non valide : {texte} ({raison})".
std::variant<TypedRange, std::string> read_typed_range(std::string_view text,
                                                       std::optional<double> act_duration);

} // namespace silences

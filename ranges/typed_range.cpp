#include "ranges/typed_range.h"

#include "ranges/time_text.h"

namespace silences {

std::variant<TypedRange, std::string> read_typed_range(std::string_view text,
                                                       std::optional<double> act_duration) {
  const auto pieces = split_range_line(text);
  if (!pieces) {
    return std::string("il faut un début et une fin séparés par une flèche ->");
  }
  const std::optional<std::int64_t> start = read_typed_time(pieces->first);
  if (!start) {
    return std::string("début illisible : ") + kTypedTimeHint;
  }
  const std::optional<std::int64_t> end = read_typed_time(pieces->second);
  if (!end) {
    return std::string("fin illisible : ") + kTypedTimeHint;
  }
  if (*end < *start) {
    return std::string("la fin est avant le début");
  }
  if (*end == *start) {
    return std::string("le début et la fin sont égaux");
  }
  if (!act_duration) {
    return std::string("la durée de l'acte n'est pas connue");
  }
  std::string line = make_range_line(format_milliseconds(*start), format_milliseconds(*end));
  const Region region = *region_of_line(line);
  if (region.second > *act_duration) {
    return "au-delà de la fin de l'acte (" + format_time(*act_duration) + ")";
  }
  return TypedRange{region, std::move(line)};
}

} // namespace silences

#include "ranges/typed_range.h"

#include "ranges/time_text.h"

#include <stdexcept>

namespace silences {

namespace {

std::optional<double> time_of(const std::string& piece) {
  try {
    return parse_time(piece);
  } catch (const std::runtime_error&) {
    return std::nullopt;
  }
}

} // namespace

std::variant<TypedRange, std::string> read_typed_range(std::string_view text,
                                                       std::optional<double> act_duration) {
  const auto pieces = split_range_line(text);
  if (!pieces) {
    return std::string("il faut un début et une fin séparés par une flèche ->");
  }
  const std::optional<double> start = time_of(pieces->first);
  if (!start) {
    return "début illisible : « " + pieces->first + " »";
  }
  const std::optional<double> end = time_of(pieces->second);
  if (!end) {
    return "fin illisible : « " + pieces->second + " »";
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
  if (*start < 0.0) {
    return std::string("avant le début de l'acte");
  }
  if (*end > *act_duration) {
    return "au-delà de la fin de l'acte (" + format_time(*act_duration) + ")";
  }
  return TypedRange{{*start, *end}, make_range_line(pieces->first, pieces->second)};
}

} // namespace silences

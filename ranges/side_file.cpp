#include "ranges/side_file.h"

#include "ranges/ranges_file.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

namespace silences {
namespace {

using nlohmann::json;

// What the side files' names add to the act's name before ".json".
constexpr std::array<std::string_view, 2> kSideFileKinds = {".revue", ".notes"};

} // namespace

bool is_side_file_act(std::string_view act) {
  for (const std::string_view kind : kSideFileKinds) {
    if (act.size() > kind.size() && act.ends_with(kind)) {
      return true;
    }
  }
  return false;
}

SideRows read_side_file(const std::filesystem::path& file, std::size_t width) {
  std::error_code ignored;
  if (std::filesystem::status(file, ignored).type() == std::filesystem::file_type::not_found) {
    return {};
  }
  json value;
  try {
    value = read_ranges_pairs(file);
  } catch (const std::runtime_error& error) {
    return {{}, error.what()};
  }
  if (!value.is_array()) {
    return {{}, "le fichier doit contenir un tableau"};
  }
  SideRows read;
  for (std::size_t index = 0; index < value.size(); ++index) {
    const json& row = value[index];
    const bool strings =
        row.is_array() && row.size() == width &&
        std::all_of(row.begin(), row.end(), [](const json& v) { return v.is_string(); });
    if (!strings) {
      return {{},
              "l'élément " + std::to_string(index + 1) + " n'est pas un tableau de " +
                  std::to_string(width) + " chaînes"};
    }
    std::vector<std::string>& texts = read.rows.emplace_back();
    for (const json& text : row) {
      texts.push_back(text.get<std::string>());
    }
  }
  return read;
}

void write_side_file(const std::filesystem::path& file,
                     const std::vector<std::vector<std::string>>& rows) {
  json array = json::array();
  for (const std::vector<std::string>& row : rows) {
    array.push_back(row);
  }
  write_json_file(file, json_file_text(array));
}

} // namespace silences

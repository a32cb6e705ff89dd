#include "ranges/ranges_file.h"

#include "ranges/files/atomic_file.h"
#include "ranges/files/bounded_read.h"
#include "ranges/files/path_text.h"
#include "ranges/files/system_message.h"
#include "ranges/files/utf8_text.h"
#include "ranges/range_lines.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <system_error>

namespace silences {

namespace {

using nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// A ranges file nests two levels deep; the limit keeps hand-made files from exhausting the stack
// of the recursive JSON routines that later turn values into text.
constexpr int kMaxDepth = 64;
// A ranges file of ten thousand pairs takes half a megabyte; the limit keeps a stray large file
// from holding up the window.
constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

// Thrown from the parser's callback to stop it at the first value nested too deep.
struct TooDeep {};

// Line and column (in characters) of a byte offset, for the messages.
std::string position_of(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1;
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  std::size_t column = 1;
  for (std::size_t i = line_start; i < offset; ++i) {
    column += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 ? 1 : 0;
  }
  return "ligne " + std::to_string(line) + ", colonne " + std::to_string(column);
}

// Sees every value of the top-level array once it is read, in file order, and tells whether
// the parsed value keeps it.
using ElementFn = std::function<bool(json& element)>;

// The parsed ranges file. With `on_element`, the elements of a top-level array go to it as they
// are read, and only those it keeps stay in the result.
json parse_ranges_bytes(std::string_view bytes, const ElementFn& on_element = {}) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    bytes.remove_prefix(kByteOrderMark.size());
  }
  if (const auto bad = first_invalid_utf8(bytes)) {
    throw std::runtime_error("le fichier n'est pas un texte UTF-8 valide (" +
                             position_of(bytes, *bad) + ")");
  }
  if (trim_white_space(bytes).empty()) {
    throw std::runtime_error("le fichier est vide");
  }
  // `depth` counts the arrays and objects around the value being read: 0 for the top level.
  bool top_is_array = false;
  const json::parser_callback_t watch = [&](int depth, json::parse_event_t event, json& parsed) {
    using event_t = json::parse_event_t;
    if (depth >= kMaxDepth) {
      throw TooDeep{};
    }
    if (depth == 0 && event == event_t::array_start) {
      top_is_array = true;
    }
    const bool element_read =
        event == event_t::value || event == event_t::array_end || event == event_t::object_end;
    if (depth == 1 && top_is_array && element_read && on_element) {
      return on_element(parsed);
    }
    return true;
  };
  try {
    return json::parse(bytes, watch);
  } catch (const TooDeep&) {
    throw std::runtime_error("le fichier imbrique plus de " + std::to_string(kMaxDepth) +
                             " niveaux de tableaux ou d'objets");
  } catch (const json::parse_error& error) {
    // error.byte counts from 1 and points at the character that could not be read.
    throw std::runtime_error("le fichier n'est pas du JSON valide (" +
                             position_of(bytes, error.byte == 0 ? 0 : error.byte - 1) + ")");
  } catch (const json::out_of_range&) {
    // The reader's only other failure: a number beyond the range of a double, such as 1e400.
    throw std::runtime_error("le fichier contient un nombre trop grand pour être lu");
  }
}

std::string kind_of(const json& value) {
  switch (value.type()) {
  case json::value_t::array:
    return "un tableau";
  case json::value_t::object:
    return "un objet";
  case json::value_t::string:
    return "une chaîne de caractères";
  case json::value_t::boolean:
    return value.get<bool>() ? "la valeur true" : "la valeur false";
  case json::value_t::null:
    return "la valeur null";
  case json::value_t::number_integer:
  case json::value_t::number_unsigned:
  case json::value_t::number_float:
    return "un nombre";
  default:
    return "une valeur inconnue";
  }
}

std::string count_of_values(std::size_t count) {
  if (count == 0) {
    return "il est vide";
  }
  if (count == 1) {
    return "il n'a qu'une valeur";
  }
  return "il a " + std::to_string(count) + " valeurs";
}

std::string text_of_value(const json& value) {
  return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

RangesRead read_ranges_text(std::string_view bytes) {
  // Each element becomes its line as soon as it is read and is then dropped, so that a large
  // file never exists twice in memory; from the first element that is not a pair on, the
  // parser only checks the syntax.
  RangesRead read;
  std::size_t count = 0;
  const ElementFn take_element = [&](json& element) {
    ++count;
    if (read.error) {
      return false;
    }
    const std::string which =
        "l'élément " + std::to_string(count) + " n'est pas une paire de deux valeurs : ";
    if (!element.is_array()) {
      read.error = which + "c'est " + kind_of(element);
    } else if (element.size() != 2) {
      read.error = which + count_of_values(element.size());
    } else {
      read.lines.push_back(make_range_line(text_of_value(element[0]), text_of_value(element[1])));
    }
    return false;
  };
  json value;
  try {
    value = parse_ranges_bytes(bytes, take_element);
  } catch (const std::runtime_error& error) {
    return {{}, error.what()};
  }
  if (!value.is_array()) {
    return {{}, "le fichier doit contenir un tableau de paires, pas " + kind_of(value)};
  }
  return read;
}

RangesRead read_ranges_file(const std::filesystem::path& file) {
  FileStamp ignored;
  return read_ranges_file(file, ignored);
}

std::unique_lock<std::recursive_mutex> hold_ranges_files() {
  static std::recursive_mutex files;
  return std::unique_lock(files);
}

RangesRead read_ranges_file(const std::filesystem::path& file, FileStamp& stamp) {
  const auto held = hold_ranges_files();
  stamp = missing_file_stamp();
  std::error_code ignored;
  if (std::filesystem::status(file, ignored).type() == std::filesystem::file_type::not_found) {
    return {};
  }
  const std::filesystem::file_time_type modified = modification_time(file);
  std::string bytes;
  try {
    bytes = read_regular_file(file, kMaxFileBytes);
  } catch (const std::runtime_error& error) {
    // Only that an entry is there: its bytes were never read.
    stamp.exists = true;
    return {{}, error.what()};
  }
  stamp = stamp_of_bytes(bytes, modified);
  return read_ranges_text(bytes);
}

bool ranges_file_changed(const std::filesystem::path& file, const FileStamp& stamp) {
  return file_changed_since(file, stamp, kMaxFileBytes);
}

json read_ranges_pairs(const std::filesystem::path& file) {
  const auto held = hold_ranges_files();
  return parse_ranges_bytes(read_regular_file(file, kMaxFileBytes));
}

std::string ranges_json_text(const std::vector<std::pair<std::string, std::string>>& pairs,
                             std::string_view newline) {
  json array = json::array();
  for (const auto& [start, end] : pairs) {
    array.push_back(json::array({start, end}));
  }
  return json_file_text(array, newline);
}

std::string json_file_text(const nlohmann::json& value, std::string_view newline) {
  // Every string is written in ASCII, so the only line feeds in the text are the layout's.
  const std::string text = value.dump(2, ' ', true, json::error_handler_t::replace);
  if (newline == "\n") {
    return text;
  }
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (const char c : text) {
    if (c == '\n') {
      out += newline;
    } else {
      out += c;
    }
  }
  return out;
}

FileStamp write_ranges_file(const std::filesystem::path& file,
                            const std::vector<std::pair<std::string, std::string>>& pairs) {
  return write_json_file(file, ranges_json_text(pairs));
}

FileStamp write_json_file(const std::filesystem::path& file, std::string_view bytes) {
  std::error_code resolved;
  std::filesystem::path target = std::filesystem::weakly_canonical(file, resolved);
  if (resolved) {
    target = file;
  }
  const std::filesystem::path folder = target.parent_path();
  std::error_code created;
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, created);
  }
  if (created) {
    throw std::runtime_error("impossible de créer le dossier " + utf8_of(folder) + " : " +
                             reason_with_remedy(created));
  }
  const auto held = hold_ranges_files();
  replace_file_atomically(target, bytes);
  return stamp_of_bytes(bytes, modification_time(target));
}

std::optional<std::filesystem::path> keep_ranges_file_aside(const std::filesystem::path& file,
                                                            std::string_view suffix) {
  const auto type_of = [](const std::filesystem::path& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(path, ignored).type();
  };
  const std::filesystem::file_type type = type_of(file);
  if (type == std::filesystem::file_type::not_found) {
    return std::nullopt;
  }
  std::filesystem::path kept = file;
  kept += path_of_utf8(suffix);
  for (int number = 2; type_of(kept) != std::filesystem::file_type::not_found; ++number) {
    kept = file;
    kept += path_of_utf8(std::string(suffix) + "." + std::to_string(number));
  }
  std::error_code ec;
  if (type == std::filesystem::file_type::regular) {
    // A copy: the file itself stays until the atomic replacement puts the new one in its place.
    std::filesystem::copy_file(file, kept, std::filesystem::copy_options::none, ec);
    if (ec) {
      std::error_code ignored;
      std::filesystem::remove(kept, ignored); // a copy cut short (a full disk)
      throw std::runtime_error("impossible de conserver l'ancien fichier : " + system_message(ec));
    }
    return kept;
  }
  // Anything else (a link, a folder, a named pipe) has no content of its own to copy and is not
  // replaced in place: the entry itself is moved, a link kept as the link.
  std::filesystem::rename(file, kept, ec);
  if (ec) {
    throw std::runtime_error("impossible de conserver l'ancien fichier : " + system_message(ec));
  }
  return kept;
}

} // namespace silences

#include "media/tool_text.h"

#include "ranges/files/utf8_text.h"

namespace silences {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

} // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    const Utf8Step step = next_code_point(bytes);
    if (step.code_point) {
      text += bytes.substr(0, step.length);
    } else {
      text += kReplacement;
    }
    bytes.remove_prefix(step.length);
  }
  return text;
}

std::string unify_line_breaks(std::string_view text) {
  std::string unified;
  unified.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      unified += text[i];
      continue;
    }
    unified += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
    }
  }
  return unified;
}

} // namespace silences

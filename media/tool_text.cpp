#include "media/tool_text.h"

namespace silences {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Length of the sequence that lead byte c starts, with the allowed range of its second byte;
// 0 when c cannot start a sequence. The ranges exclude overlong forms, surrogates and code
// points above U+10FFFF.
struct Lead {
  std::size_t length;
  unsigned char low;
  unsigned char high;
};

Lead lead_of(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) {
    return {2, 0x80, 0xBF};
  }
  if (c == 0xE0) {
    return {3, 0xA0, 0xBF};
  }
  if (c == 0xED) {
    return {3, 0x80, 0x9F};
  }
  if (c >= 0xE1 && c <= 0xEF) {
    return {3, 0x80, 0xBF};
  }
  if (c == 0xF0) {
    return {4, 0x90, 0xBF};
  }
  if (c >= 0xF1 && c <= 0xF3) {
    return {4, 0x80, 0xBF};
  }
  if (c == 0xF4) {
    return {4, 0x80, 0x8F};
  }
  return {0, 0, 0};
}

} // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      text += bytes[i];
      ++i;
      continue;
    }
    const Lead lead = lead_of(c);
    if (lead.length == 0) {
      text += kReplacement;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < bytes.size() && end - i < lead.length) {
      const auto next = static_cast<unsigned char>(bytes[end]);
      const unsigned char low = end == i + 1 ? lead.low : 0x80;
      const unsigned char high = end == i + 1 ? lead.high : 0xBF;
      if (next < low || next > high) {
        break;
      }
      ++end;
    }
    if (end - i == lead.length) {
      text += bytes.substr(i, lead.length);
    } else {
      text += kReplacement;
    }
    i = end;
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

std::string_view trim_blanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) {
    return {};
  }
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

} // namespace silences

#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace silences {

// One step through UTF-8 text: the code point that begins the text and the number of bytes it
// takes. Bytes that do not form a well-formed sequence (a stray continuation byte, an overlong
// form, a surrogate, a value above U+10FFFF, a cut-off sequence) give no code point and the
// length of the maximal invalid subpart: the lead byte and the continuation bytes that could
// still have belonged to it, at least one byte.
struct Utf8Step {
  std::optional<char32_t> code_point;
  std::size_t length = 1;
};
Utf8Step next_code_point(std::string_view text); // text must not be empty

// Offset of the first byte that is not part of a well-formed UTF-8 sequence, or no value.
std::optional<std::size_t> first_invalid_utf8(std::string_view text);

// The text without white space at either end: blanks, tabs, line breaks and the other Unicode
// white-space characters (no-break spaces included, which French typing often puts in).
std::string_view trim_white_space(std::string_view text);

} // namespace silences

#pragma once

#include <string>
#include <string_view>

namespace silences {

// The bytes read as UTF-8, every ill-formed sequence (each maximal invalid subpart) replaced by
// U+FFFD; well-formed text comes back unchanged.
std::string utf8_lossy(std::string_view bytes);

// Every CR LF pair and every lone CR turned into one LF.
std::string unify_line_breaks(std::string_view text);

} // namespace silences

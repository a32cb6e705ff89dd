#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace silences {

// Eight lower-case hexadecimal digits of this process's id. No two running processes share
// them, so a temporary name that carries them is never the name of another live writer's file.
// Any thread.
std::string process_tag();

// Whether text is made only of `digits` lower-case hexadecimal digits, as process tags and the
// other counters of temporary names are.
bool is_hex_tag(std::string_view text, std::size_t digits);

} // namespace silences

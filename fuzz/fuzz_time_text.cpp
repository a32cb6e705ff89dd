// parse_time and read_typed_time on any bytes, and format_time on any double: no crash, no
// undefined behaviour, every text that format_time writes reads back, and every typed time
// comes back unchanged from its normalised text.
#include "ranges/time_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace {

void check_formatted(double seconds) {
  const std::string text = silences::format_time(seconds);
  const double again = silences::parse_time(text); // must not throw
  // Below 2^50 s the text is within one millisecond of the value, give or take the rounding
  // of the double (negatives and NaN give 0).
  const double expected = seconds > 0 ? seconds : 0.0;
  const double rounding = 2 * (std::nextafter(expected, 0x1p60) - expected);
  if (expected < 0x1p50 && std::fabs(again - expected) > 0.001 + rounding) {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const double seconds = silences::parse_time(text);
    if (!std::isfinite(seconds)) {
      std::abort();
    }
    check_formatted(seconds);
  } catch (const std::runtime_error& error) {
    if (std::strlen(error.what()) == 0) {
      std::abort();
    }
  }
  if (const auto typed = silences::read_typed_time(text)) {
    if (silences::read_typed_time(silences::format_milliseconds(*typed)) != typed) {
      std::abort();
    }
  }
  if (size >= sizeof(double)) {
    double seconds = 0;
    std::memcpy(&seconds, data, sizeof seconds);
    check_formatted(seconds);
  }
  return 0;
}

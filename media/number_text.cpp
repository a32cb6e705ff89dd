#include "media/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace silences {

std::string decimal_text(double value) {
  std::array<char, 64> buffer{};
  const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                     std::chars_format::scientific);
  const std::string_view scientific(buffer.data(),
                                    static_cast<std::size_t>(written.ptr - buffer.data()));
  if (!std::isfinite(value)) {
    return std::string(scientific);
  }

  // scientific is "[-]d[.ddd]e±XX": the shortest digits and the power of ten of the first one.
  const std::size_t e_pos = scientific.find('e');
  const int exponent = std::stoi(std::string(scientific.substr(e_pos + 1)));
  if (exponent < -4 || exponent >= 16) {
    return std::string(scientific);
  }
  std::string_view mantissa = scientific.substr(0, e_pos);
  std::string text;
  if (mantissa.front() == '-') {
    text += '-';
    mantissa.remove_prefix(1);
  }
  std::string digits;
  for (const char c : mantissa) {
    if (c != '.') {
      digits += c;
    }
  }

  if (exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
    return text;
  }
  const auto whole_digits = static_cast<std::size_t>(exponent) + 1;
  if (digits.size() <= whole_digits) {
    text += digits;
    text.append(whole_digits - digits.size(), '0');
    text += ".0";
  } else {
    text += digits.substr(0, whole_digits);
    text += '.';
    text += digits.substr(whole_digits);
  }
  return text;
}

} // namespace silences

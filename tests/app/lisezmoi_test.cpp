// The user's guide of the Windows package is read in Notepad: every character of it must be in
// Notepad's default font (Consolas), which has the Latin letters and the common punctuation but
// none of the window's pictograms ("⏹" showed as a box).
#include "ranges/files/utf8_text.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <string_view>

namespace silences {
namespace {

bool in_notepads_font(char32_t c) {
  if (c < 0x250) { // Basic Latin to Latin Extended-B
    return c >= 0x20 || c == '\n' || c == '\r';
  }
  switch (c) {
  case U'–':
  case U'—':
  case U'‘':
  case U'’':
  case U'“':
  case U'”':
  case U'…':
  case U'€':
    return true;
  default:
    return false;
  }
}

TEST(LisezMoi, HoldsOnlyCharactersOfNotepadsFont) {
  std::ifstream file(SILENCES_LISEZMOI, std::ios::binary);
  ASSERT_TRUE(file) << SILENCES_LISEZMOI;
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::string_view rest = text;
  int line = 1;
  while (!rest.empty()) {
    const Utf8Step step = next_code_point(rest);
    ASSERT_TRUE(step.code_point) << "line " << line << ": not UTF-8";
    EXPECT_TRUE(in_notepads_font(*step.code_point))
        << "line " << line << ": U+" << std::hex << static_cast<unsigned>(*step.code_point);
    line += *step.code_point == U'\n';
    rest.remove_prefix(step.length);
  }
}

} // namespace
} // namespace silences

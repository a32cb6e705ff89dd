#include "media/tool_text.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8Lossy, KeepsWellFormedTextAndReplacesEachMaximalInvalidSubpart) {
  const struct {
    std::string bytes;
    std::string text;
  } cases[] = {
      {"plain text\r\n", "plain text\r\n"},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
       "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"\x80", kFffd},
      {"\xFF\xFE", kFffd + kFffd},
      {"a\xC3", "a" + kFffd},
      {"\xE2\x82x", kFffd + "x"},
      {"\xF0\x9F\x98", kFffd},
      {"\xC0\xAF", kFffd + kFffd},                         // overlong
      {"\xE0\x80\xAF", kFffd + kFffd + kFffd},             // overlong
      {"\xED\xA0\x80", kFffd + kFffd + kFffd},             // surrogate
      {"\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd}, // above U+10FFFF
      {"Erreur \xE9trange\n", "Erreur " + kFffd + "trange\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8_lossy(c.bytes), c.text) << c.bytes;
  }
}

TEST(LineBreaks, CrLfAndLoneCrBecomeLf) {
  EXPECT_EQ(unify_line_breaks("a\r\nb\rc\nd"), "a\nb\nc\nd");
  EXPECT_EQ(unify_line_breaks("\r\r\n\n\r"), "\n\n\n\n");
  EXPECT_EQ(unify_line_breaks("size=  1kB\rsize=  2kB\r\n"), "size=  1kB\nsize=  2kB\n");
}

} // namespace
} // namespace silences

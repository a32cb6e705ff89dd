#include "ranges/files/utf8_text.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(TrimWhiteSpace, RemovesBlanksTabsAndLineBreaksAtBothEndsOnly) {
  EXPECT_EQ(trim_white_space("\n\t text \n more\t\n\n"), "text \n more");
  EXPECT_EQ(trim_white_space(" \n\t "), "");
  EXPECT_EQ(trim_white_space(""), "");
}

} // namespace
} // namespace silences

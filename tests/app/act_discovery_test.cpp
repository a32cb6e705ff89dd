#include "app/workfolder/act_discovery.h"
#include "app_test_support.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

using Names = std::vector<std::string>;

TEST(ActNames, OrderAndStems) {
  struct Case {
    Names files;
    Names acts;
  };
  const std::vector<Case> cases = {
      // MP4 acts first, then acts with only an MP3, each in text order, not numeric order.
      {{"acte2.mp4", "acte1.mp3", "acte10.mp3", "acte2.mp3"}, {"acte2", "acte1", "acte10"}},
      {{"acte3.mp3", "acte1.mp4", "acte2.mp4"}, {"acte1", "acte2", "acte3"}},
      // Anything, also nothing, between "acte" and the extension; the stem keeps inner dots.
      {{"acte.mp3", "acte1.final.mp3"}, {"acte", "acte1.final"}},
      // Names that do not match the pattern.
      {{"notes.txt", "acte1.wav", "act1.mp3", "xacte1.mp3", "acte1.mp3.bak", "acte1mp3"}, {}},
      // Names whose ranges file would be another act's review file.
      {{"acte1.mp3", "acte1.revue.mp3", "acte1.revue.mp4"}, {"acte1"}},
      // Code-point order: a digit before a letter.
      {{"acteb.mp3", "acte9.mp3"}, {"acte9", "acteb"}},
      {{"acte\xc3\xa9.mp3", "actez.mp3"}, {"actez", "acte\xc3\xa9"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(act_names(c.files), c.acts) << ::testing::PrintToString(c.files);
  }
}

TEST(ActNames, LetterCaseFollowsThePlatform) {
#ifdef _WIN32
  EXPECT_EQ(act_names({"Acte3.MP3", "acte1.mp3"}), (Names{"acte1", "Acte3"}));
  // Windows orders without case, too.
  EXPECT_EQ(act_names({"acteB.mp3", "actea.mp3", "acte9.mp3"}), (Names{"acte9", "actea", "acteB"}));
#else
  EXPECT_EQ(act_names({"Acte3.MP3", "acte1.MP3", "acte1.mp3"}), (Names{"acte1"}));
  // Code-point order: upper case before lower case.
  EXPECT_EQ(act_names({"acteB.mp3", "actea.mp3", "acte9.mp3"}), (Names{"acte9", "acteB", "actea"}));
#endif
}

TEST(DiscoverActs, ReadsTheFolderAndSkipsFolders) {
  test::TempDir dir;
  for (const char* name : {"acte2.mp4", "acte1.mp3", "acte10.mp3", "acte2.mp3", "notes.txt"}) {
    dir.write(name, "x");
  }
  std::filesystem::create_directory(dir.path() / "acte5.mp3");
  EXPECT_EQ(discover_acts(dir.path()), (Names{"acte2", "acte1", "acte10"}));
  EXPECT_TRUE(discover_acts(dir.path() / "missing").empty());
}

} // namespace
} // namespace silences

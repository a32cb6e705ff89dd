#include "ranges/ranges_file.h"
#include "ranges/review_file.h"
#include "ranges/side_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

TEST(ReviewFile, IsWrittenInTheRangesFilesLayoutAndReadBack) {
  test::TempDir folder;
  const auto file = review_file_path(folder.path(), "acte 1");
  EXPECT_EQ(file, folder.path() / "json" / "acte 1.revue.json");

  write_review_file(file, {{1.25, 2.0}, {60.0, 65.5}});
  EXPECT_EQ(test::read_file(file),
            ranges_json_text({{"0:01:250", "0:02:000"}, {"1:00:000", "1:05:500"}}));
  const RejectionsRead read = read_review_file(file);
  EXPECT_EQ(read.error, std::nullopt);
  EXPECT_EQ(read.rejections, (std::vector<Region>{{1.25, 2.0}, {60.0, 65.5}}));

  write_review_file(file, {});
  EXPECT_EQ(test::read_file(file), "[]");
  EXPECT_TRUE(read_review_file(file).rejections.empty());
}

TEST(ReviewFile, AMissingFileHoldsNoRejectionAndNoError) {
  test::TempDir folder;
  const RejectionsRead read = read_review_file(review_file_path(folder.path(), "acte1"));
  EXPECT_TRUE(read.rejections.empty());
  EXPECT_EQ(read.error, std::nullopt);
}

// Whatever the file holds, it gives all its rejections or none, with the reason.
TEST(ReviewFile, ABrokenOrHostileFileGivesNoRejectionAndItsReason) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* error; // a part of the message
  };
  const std::vector<Case> cases = {
      {"not JSON", "rejets : 0:01:000", "n'est pas du JSON valide"},
      {"empty", "", "le fichier est vide"},
      {"truncated", "[[\"0:01:000\",\"0:02:000\"]", "n'est pas du JSON valide"},
      {"not UTF-8",
       "[[\"d\xe9"
       "but\",\"0:02:000\"]]",
       "UTF-8"},
      {"too deep", std::string(100000, '['), "plus de 64 niveaux"},
      {"top level object", "{\"acte1\": []}", "un tableau"},
      {"one value", "[[\"0:01:000\",\"0:02:000\"],[\"0:03:000\"]]", "l'élément 2"},
      {"a number", "[[\"0:01:000\", 2]]", "l'élément 1"},
      {"not a time", "[[\"0:01:000\",\"0:02:000\"],[\"0:03:000\",\"x\"]]", "l'élément 2"},
      {"backwards", "[[\"0:03:000\",\"0:02:000\"]]", "ne finit pas après son début"},
  };
  test::TempDir folder;
  const auto file = review_file_path(folder.path(), "acte1");
  std::filesystem::create_directory(file.parent_path());
  for (const Case& c : cases) {
    test::write_file(file, c.bytes);
    const RejectionsRead read = read_review_file(file);
    EXPECT_TRUE(read.rejections.empty()) << c.name;
    ASSERT_TRUE(read.error.has_value()) << c.name;
    EXPECT_NE(read.error->find(c.error), std::string::npos) << c.name << ": " << *read.error;
  }
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  EXPECT_TRUE(read_review_file(file).error.has_value());
}

TEST(SideFile, AnActNamedLikeAnotherActsSideFileIsTold) {
  EXPECT_TRUE(is_side_file_act("acte1.revue"));
  EXPECT_TRUE(is_side_file_act("acte1.notes"));
  EXPECT_FALSE(is_side_file_act("acte1"));
  EXPECT_FALSE(is_side_file_act("acte revue"));
  EXPECT_FALSE(is_side_file_act(".revue"));
}

} // namespace
} // namespace silences

#include "app/range_saving.h"
#include "ranges/ranges_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

namespace silences {
namespace {

using testing::read_text;
using testing::TempDir;
using testing::write_text;

TEST(RangeSaving, CreatesTheJsonFolderAndWritesThePairs) {
  TempDir dir;
  const SaveResult result =
      save_range_lines(dir.path(), "acte1", {"0:01:000  ->  0:02:000", "0:03:000  ->  0:04:500"});
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.path, std::filesystem::canonical(dir.path()) / "json" / "acte1.json");
  EXPECT_EQ(read_text(result.path),
            ranges_json_text({{"0:01:000", "0:02:000"}, {"0:03:000", "0:04:500"}}));
}

TEST(RangeSaving, EmptyListIsAnEmptyArray) {
  TempDir dir;
  const SaveResult result = save_range_lines(dir.path(), "acte1", {});
  ASSERT_FALSE(result.error);
  EXPECT_EQ(read_text(result.path), "[]");
}

TEST(RangeSaving, PathIsAbsoluteWithLinksResolved) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link");
  const SaveResult result = save_range_lines(dir.path() / "link", "acte1", {});
  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.path, std::filesystem::canonical(dir.path()) / "real" / "json" / "acte1.json");
}

TEST(RangeSaving, FailureGivesThePathAndTheReasonAnd) {
  TempDir dir;
  write_text(dir.path() / "json", "a file where the folder should be");
  const SaveResult result = save_range_lines(dir.path(), "acte1", {"0:01:000  ->  0:02:000"});
  ASSERT_TRUE(result.error);
  EXPECT_FALSE(result.error->empty());
  EXPECT_TRUE(result.path.is_absolute());
  EXPECT_EQ(result.path.filename(), "acte1.json");
}

TEST(RangeSaving, HandEditedFileSurvivesALoadAndASave) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "json");
  write_text(dir.path() / "json" / "acte1.json",
             R"([[" 0:01:000", "0:02:000 "], ["0:5:0", "0:7:0"], ["0:08:000", "0:09:000->x"]])");
  const RangesRead read = read_ranges_file(dir.path() / "json" / "acte1.json");
  ASSERT_FALSE(read.error) << *read.error;
  const SaveResult result = save_range_lines(dir.path(), "acte1", read.lines);
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(read_text(result.path),
            ranges_json_text(
                {{"0:01:000", "0:02:000"}, {"0:5:0", "0:7:0"}, {"0:08:000", "0:09:000->x"}}));
}

} // namespace
} // namespace silences

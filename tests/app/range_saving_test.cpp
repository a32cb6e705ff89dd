#include "app/range_saving.h"
#include "app_test_support.h"
#include "ranges/ranges_file.h"

#include <fstream>
#include <gtest/gtest.h>

namespace silences {
namespace {

std::string read_text(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RangeSaving, CreatesTheJsonFolderAndWritesThePairs) {
  test::TempDir dir;
  const SaveResult result =
      save_range_lines(dir.path(), "acte1", {"0:01:000  ->  0:02:000", "0:03:000  ->  0:04:500"});
  ASSERT_FALSE(result.error) << *result.error;
  EXPECT_EQ(result.path, std::filesystem::canonical(dir.path()) / "json" / "acte1.json");
  EXPECT_EQ(read_text(result.path),
            ranges_json_text({{"0:01:000", "0:02:000"}, {"0:03:000", "0:04:500"}}));
}

TEST(RangeSaving, EmptyListIsAnEmptyArray) {
  test::TempDir dir;
  const SaveResult result = save_range_lines(dir.path(), "acte1", {});
  ASSERT_FALSE(result.error);
  EXPECT_EQ(read_text(result.path), "[]");
}

TEST(RangeSaving, PathIsAbsoluteWithLinksResolved) {
  test::TempDir dir;
  std::filesystem::create_directory(dir.path() / "real");
  std::error_code linked;
  std::filesystem::create_directory_symlink(dir.path() / "real", dir.path() / "link", linked);
  if (linked) {
    GTEST_SKIP() << "no symbolic links here: " << linked.message();
  }
  const SaveResult result = save_range_lines(dir.path() / "link", "acte1", {});
  ASSERT_FALSE(result.error);
  EXPECT_EQ(result.path, std::filesystem::canonical(dir.path()) / "real" / "json" / "acte1.json");
}

TEST(RangeSaving, FailureGivesThePathAndTheReason) {
  test::TempDir dir;
  dir.write("json", "a file where the folder should be");
  const SaveResult result = save_range_lines(dir.path(), "acte1", {"0:01:000  ->  0:02:000"});
  ASSERT_TRUE(result.error);
  EXPECT_FALSE(result.error->empty());
  EXPECT_TRUE(result.path.is_absolute());
  EXPECT_EQ(result.path.filename(), "acte1.json");
}

TEST(RangeSaving, HandEditedFileSurvivesALoadAndASave) {
  test::TempDir dir;
  dir.write("json/acte1.json",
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

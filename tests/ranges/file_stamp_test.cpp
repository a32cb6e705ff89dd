#include "ranges/ranges_file.h"
#include "temp_dir.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace silences {
namespace {

namespace fs = std::filesystem;

// What another program may do to a ranges file after the window read it, and whether a save
// must then ask before replacing it.
TEST(RangesFileStamp, TellsAChangedFileFromOneLeftAsItWas) {
  const std::string read_bytes = R"([["0:00:100", "0:00:200"]])";
  const struct {
    const char* name;
    bool existed; // when the window read it
    std::function<void(const fs::path&)> change;
    bool changed;
  } cases[] = {
      {"left alone", true, [](const fs::path&) {}, false},
      {"rewritten with the same bytes", true,
       [&](const fs::path& file) {
         test::write_file(file, read_bytes);
         fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
       },
       false},
      {"same size, other bytes", true,
       [&](const fs::path& file) {
         const auto time = fs::last_write_time(file);
         test::write_file(file, R"([["0:00:300", "0:00:400"]])");
         fs::last_write_time(file, time + std::chrono::seconds(5));
       },
       true},
      {"same size, other bytes, its time put back", true,
       [&](const fs::path& file) {
         const auto time = fs::last_write_time(file);
         test::write_file(file, R"([["0:00:300", "0:00:400"]])");
         fs::last_write_time(file, time); // touch -d, or a disk that keeps whole seconds
       },
       true},
      {"a range added", true,
       [](const fs::path& file) {
         test::write_file(file, R"([["0:00:100", "0:00:200"], ["0:00:300", "0:00:400"]])");
       },
       true},
      {"removed", true, [](const fs::path& file) { fs::remove(file); }, true},
      {"made where there was none", false,
       [&](const fs::path& file) { test::write_file(file, read_bytes); }, true},
      {"still missing", false, [](const fs::path&) {}, false},
  };
  for (const auto& c : cases) {
    test::TempDir dir;
    const fs::path file = dir.path() / "acte1.json";
    if (c.existed) {
      test::write_file(file, read_bytes);
    }
    FileStamp stamp;
    const RangesRead read = read_ranges_file(file, stamp);
    ASSERT_FALSE(read.error) << c.name;
    EXPECT_EQ(stamp.exists, c.existed) << c.name;
    c.change(file);
    EXPECT_EQ(ranges_file_changed(file, stamp), c.changed) << c.name;
  }
}

TEST(RangesFileStamp, AFileAsWrittenIsUnchangedUntilAnotherProgramWritesIt) {
  test::TempDir dir;
  const fs::path file = dir.path() / "json" / "acte1.json";
  const FileStamp stamp = write_ranges_file(file, {{"0:00:100", "0:00:200"}});
  EXPECT_FALSE(ranges_file_changed(file, stamp));
  test::write_file(file, "[]");
  EXPECT_TRUE(ranges_file_changed(file, stamp));
}

} // namespace
} // namespace silences

// The demo work folder that scripts/make-demo-folder makes, checked with the editor's own
// rules: the act that the window opens on has ranges and accidents left to mute, and the
// folder holds the acts that the README describes. Also: scripts/demo without a display says
// so before it installs or builds anything.
#include "app/workfolder/act_discovery.h"
#include "media/child_process.h"
#include "ranges/range_lines.h"
#include "ranges/ranges_file.h"
#include "temp_dir.h"

#include <QIODevice>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>

namespace silences {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

const fs::path kScripts = SILENCES_SCRIPTS_DIR;

struct Finished {
  ChildResult result;
  std::string output;
};

// Runs a command (no shell) and keeps its standard output.
Finished run(const std::vector<std::string>& cmd) {
  Finished r;
  r.result = run_child(cmd, [&r](QIODevice& out) { r.output += out.readAll().toStdString(); });
  return r;
}

Finished make_demo_folder(const fs::path& dir) {
  return run({"bash", (kScripts / "make-demo-folder").string(), dir.string()});
}

// The accidents of acte1 by name, as (start, end) in seconds.
std::map<std::string, Region> accidents_of(const fs::path& dir) {
  std::map<std::string, Region> accidents;
  std::ifstream in(dir / ".acte1-accidents");
  double start = 0.0, end = 0.0;
  std::string name;
  while (in >> start >> end >> name) {
    accidents[name] = {start, end};
  }
  return accidents;
}

struct Streams {
  bool video = false;
  bool audio = false;
  double seconds = 0.0;
};

Streams probe(const fs::path& recording) {
  const Finished r =
      run({"ffprobe", "-v", "error", "-show_entries", "stream=codec_type:format=duration", "-of",
           "default=noprint_wrappers=1", recording.string()});
  EXPECT_TRUE(r.result.succeeded()) << recording << ": " << r.result.standard_error;
  Streams streams;
  std::istringstream lines(r.output);
  for (std::string line; std::getline(lines, line);) {
    streams.video = streams.video || line == "codec_type=video";
    streams.audio = streams.audio || line == "codec_type=audio";
    if (line.starts_with("duration=")) {
      streams.seconds = std::stod(line.substr(9));
    }
  }
  return streams;
}

// One demo folder for the cases that only read it.
class DemoFolder : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<test::TempDir>();
    made_ = make_demo_folder(folder_->path());
  }
  static void TearDownTestSuite() { folder_.reset(); }
  void SetUp() override { ASSERT_TRUE(made_.result.succeeded()) << made_.result.standard_error; }
  static const fs::path& dir() { return folder_->path(); }

private:
  static inline std::unique_ptr<test::TempDir> folder_;
  static inline Finished made_;
};

TEST_F(DemoFolder, OpensOnTheActWithRangesAndAccidentsToMute) {
  const Names acts = discover_acts(dir());
  ASSERT_EQ(acts, (Names{"acte1", "acte10", "acte2"}));

  const fs::path file = ranges_file_path(dir(), acts.front());
  const RangesRead ranges = read_ranges_file(file);
  ASSERT_FALSE(ranges.error) << *ranges.error;
  ASSERT_EQ(ranges.lines.size(), 1u);
  const std::optional<Region> muted = region_of_line(ranges.lines[0]);
  ASSERT_TRUE(muted) << ranges.lines[0];
  EXPECT_EQ(test::read_file(file), ranges_json_text({pair_for_saving(ranges.lines[0])}, "\n"))
      << "laid out as the editor writes it";

  const std::map<std::string, Region> accidents = accidents_of(dir());
  ASSERT_EQ(accidents.size(), 3u);
  for (const auto& [name, span] : accidents) {
    const bool inside = muted->first <= span.first && span.second <= muted->second;
    const bool apart = span.second < muted->first || muted->second < span.first;
    if (name == "telephone") {
      EXPECT_TRUE(inside) << name << " is muted already";
    } else {
      EXPECT_TRUE(apart) << name << " is left for the user to mute";
    }
  }
}

TEST_F(DemoFolder, HoldsAVideoActAShortActAndAnHourLongAct) {
  struct Case {
    const char* file;
    bool video;
    double min_seconds, max_seconds;
  };
  const std::vector<Case> cases = {
      {"acte1.mp4", true, 60, 90},
      {"acte10.mp3", false, 10, 40},
      {"acte2.mp3", false, 3500, 3700},
  };
  const double last_accident_end = accidents_of(dir()).at("chaise").second;
  for (const Case& c : cases) {
    const Streams streams = probe(dir() / c.file);
    EXPECT_TRUE(streams.audio) << c.file;
    EXPECT_EQ(streams.video, c.video) << c.file;
    EXPECT_GE(streams.seconds, c.min_seconds) << c.file;
    EXPECT_LE(streams.seconds, c.max_seconds) << c.file;
  }
  EXPECT_LT(last_accident_end, probe(dir() / "acte1.mp4").seconds);
}

TEST(MakeDemoFolder, RemakesAnOlderDemoAndKeepsACurrentOne) {
  test::TempDir dir;
  // A demo of an earlier layout: its MP4 act would be listed first, without ranges.
  for (const char* name : {"acte1.mp3", "acte2.mp4", "acte10.mp3"}) {
    dir.write(name, "old");
  }
  dir.write("json/acte1.json", "[]");
  const Finished first = make_demo_folder(dir.path());
  ASSERT_TRUE(first.result.succeeded()) << first.result.standard_error;
  EXPECT_EQ(discover_acts(dir.path()), (Names{"acte1", "acte10", "acte2"}));
  EXPECT_FALSE(fs::exists(dir.path() / "acte2.mp4"));
  EXPECT_EQ(read_ranges_file(ranges_file_path(dir.path(), "acte1")).lines.size(), 1u);

  const auto made_at = fs::last_write_time(dir.path() / "acte2.mp3");
  const Finished again = make_demo_folder(dir.path());
  ASSERT_TRUE(again.result.succeeded()) << again.result.standard_error;
  EXPECT_EQ(again.output, "") << "a current demo folder is kept as it is";
  EXPECT_EQ(fs::last_write_time(dir.path() / "acte2.mp3"), made_at);
}

TEST(DemoScript, WithoutADisplaySaysSoBeforeInstallingOrBuilding) {
  test::TempDir stubs;
  // Stand-ins for the programs that installing and building start: each leaves a trace.
  for (const char* program : {"cmake", "dpkg-query", "apt-get", "sudo"}) {
    const fs::path stub = stubs.path() / program;
    test::write_file(stub,
                     "#!/bin/sh\ntouch \"" + (stubs.path() / "started").string() + "\"\nexit 1\n");
    fs::permissions(stub, fs::perms::owner_all);
  }
  const char* path = std::getenv("PATH");
  const Finished r = run({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                          "PATH=" + stubs.path().string() + ":" + (path ? path : ""), "bash",
                          (kScripts / "demo").string()});
  EXPECT_TRUE(r.result.exited_normally);
  EXPECT_EQ(r.result.exit_code, 1);
  EXPECT_NE(r.output.find("Pas d'affichage graphique"), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_FALSE(fs::exists(stubs.path() / "started")) << "installing or building began";
}

} // namespace
} // namespace silences

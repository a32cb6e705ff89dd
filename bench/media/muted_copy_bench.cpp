// Rendering the muted copy with _apply_silence against a plain re-encode of the same MP3
// (ffmpeg -i in.mp3 out.mp3), side by side in each round: 0 and 100 ranges on one hour,
// 5,000 ranges on ten minutes. Wall times; the ratio of the medians is checked against its
// target. The recordings are generated once beside the program.
//
//   media_muted_copy_bench [rounds]      (3 rounds by default)
#include "bench/media/wall_time.h"
#include "bench/support/long_recording.h"
#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "media/muted_copy.h"
#include "ranges/files/path_text.h"
#include "ranges/time_text.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace silences;

namespace {

using silences::bench::median;
using silences::bench::seconds_since;

// Pink noise over a tone, 44.1 kHz stereo at 128 kb/s, like a stage recording's level.
fs::path recording(const fs::path& dir, const std::string& name, int seconds) {
  const fs::path mp3 = dir / name;
  bench::make_long_recording(mp3, seconds, {"pink", 0.3}, bench::Tone::A440);
  return mp3;
}

// count ranges spread evenly over the recording, each at most one second long.
nlohmann::json spread_ranges(int count, double seconds) {
  nlohmann::json ranges = nlohmann::json::array();
  const double step = seconds / std::max(count, 1);
  for (int i = 0; i < count; ++i) {
    const double start = (i + 0.25) * step;
    ranges.push_back({format_time(start), format_time(start + std::min(1.0, step / 2))});
  }
  return ranges;
}

struct Case {
  const char* recording;
  int seconds;
  int ranges;
  double target;
};

} // namespace

int main(int argc, char** argv) {
  try {
    const int rounds = argc == 2 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path work = dir / "muted_copy_bench_work";
    fs::create_directories(work);
    const Case cases[] = {{"one_hour.mp3", 3600, 0, 1.1},
                          {"one_hour.mp3", 3600, 100, 1.1},
                          {"ten_minutes.mp3", 600, 5000, 1.5}};
    bool all_met = true;
    for (const Case& c : cases) {
      const fs::path mp3 = recording(dir, c.recording, c.seconds);
      const nlohmann::json ranges = spread_ranges(c.ranges, c.seconds);
      std::vector<double> plain, muted;
      for (int round = 0; round < rounds; ++round) {
        auto start = std::chrono::steady_clock::now();
        const ChildResult result = run_child({utf8_of(_find_ffmpeg()), "-y", "-loglevel", "error",
                                              "-i", utf8_of(mp3), utf8_of(work / "plain.mp3")});
        plain.push_back(seconds_since(start));
        if (!result.succeeded()) {
          throw std::runtime_error("plain re-encode failed: " + result.standard_error);
        }
        start = std::chrono::steady_clock::now();
        _apply_silence(work, mp3, ranges);
        muted.push_back(seconds_since(start));
        std::printf("%s, %d ranges, round %d: plain re-encode %.2f s, muted copy %.2f s (%.3f x)\n",
                    c.recording, c.ranges, round + 1, plain.back(), muted.back(),
                    muted.back() / plain.back());
      }
      const double ratio = median(muted) / median(plain);
      all_met = all_met && ratio <= c.target;
      std::printf("%s, %d ranges: median plain %.2f s, muted %.2f s, ratio %.3f (target <= %.2f)\n",
                  c.recording, c.ranges, median(plain), median(muted), ratio, c.target);
    }
    fs::remove_all(work);
    return all_met ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}

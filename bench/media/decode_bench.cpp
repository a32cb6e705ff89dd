// Decoding a one-hour MP3 with _load_audio_data against the same ffmpeg command writing its
// samples to the null device: wall time and peak resident memory, each measured in a fresh
// process. Run without arguments; the MP3 is generated once beside the program.
//
//   media_decode_bench [rounds]          runs the comparison (3 rounds by default)
//   media_decode_bench --decode FILE     one measurement: _load_audio_data
//   media_decode_bench --null FILE       one measurement: ffmpeg alone, output discarded
#include "bench/media/wall_time.h"
#include "bench/support/long_recording.h"
#include "media/child_process.h"
#include "media/ffmpeg_tool.h"
#include "ranges/files/path_text.h"

#include <QIODevice>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace fs = std::filesystem;
using namespace silences;

namespace {

using silences::bench::median;
using silences::bench::seconds_since;

constexpr double kSampleBytes = 3600.0 * SR * sizeof(float); // one hour of decoded samples

double peak_rss_bytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) * 1024.0; // ru_maxrss is in KiB on Linux
}

// User and system time of this process and of its finished children, ffmpeg included: less
// sensitive than wall time to other work on the machine.
double cpu_seconds() {
  double total = 0.0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    getrusage(who, &usage);
    for (const timeval& t : {usage.ru_utime, usage.ru_stime}) {
      total += double(t.tv_sec) + double(t.tv_usec) / 1e6;
    }
  }
  return total;
}

std::vector<std::string> decode_command(const fs::path& mp3) {
  return {utf8_of(_find_ffmpeg()), "-i",        utf8_of(mp3), "-f", "f32le", "-ac", "1", "-ar",
          std::to_string(SR),      "-loglevel", "error",      "-"};
}

// Child side: prints "wall_seconds peak_rss_bytes cpu_seconds".
int measure(const std::string& mode, const fs::path& mp3) {
  const auto start = std::chrono::steady_clock::now();
  if (mode == "--decode") {
    const SampleBuffer buffer = _load_audio_data(mp3);
    const double wall = seconds_since(start);
    std::printf("%.4f %.0f %.4f\n", wall, peak_rss_bytes(), cpu_seconds());
    return buffer.samples().empty() ? 1 : 0;
  }
  const ChildResult result = run_child(decode_command(mp3));
  const double wall = seconds_since(start);
  std::printf("%.4f %.0f %.4f\n", wall, peak_rss_bytes(), cpu_seconds());
  return result.succeeded() ? 0 : 1;
}

struct Sample {
  double wall;
  double rss;
  double cpu;
};

Sample run_measurement(const fs::path& self, const std::string& mode, const fs::path& mp3) {
  std::string output;
  const ChildResult result = run_child({utf8_of(self), mode, utf8_of(mp3)}, [&](QIODevice& out) {
    output += out.readAll().toStdString();
  });
  if (!result.succeeded()) {
    throw std::runtime_error(mode + " failed: " + result.standard_error);
  }
  Sample sample{};
  std::istringstream(output) >> sample.wall >> sample.rss >> sample.cpu;
  return sample;
}

} // namespace

int main(int argc, char** argv) {
  try {
    if (argc == 3) {
      return measure(argv[1], argv[2]);
    }
    const int rounds = argc == 2 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    const fs::path mp3 = self.parent_path() / "one_hour.mp3";
    bench::make_long_recording(mp3, 3600.0, {"pink", 0.3}, bench::Tone::A440);

    std::vector<double> decode_wall, null_wall, decode_rss, null_rss, decode_cpu, null_cpu;
    for (int round = 0; round < rounds; ++round) {
      const Sample null_run = run_measurement(self, "--null", mp3);
      const Sample decode_run = run_measurement(self, "--decode", mp3);
      null_wall.push_back(null_run.wall);
      null_rss.push_back(null_run.rss);
      decode_wall.push_back(decode_run.wall);
      decode_rss.push_back(decode_run.rss);
      null_cpu.push_back(null_run.cpu);
      decode_cpu.push_back(decode_run.cpu);
      std::printf("round %d: ffmpeg to null %.3f s, _load_audio_data %.3f s (ratio %.3f), "
                  "CPU %.3f s vs %.3f s, peak RSS %.1f MB\n",
                  round + 1, null_run.wall, decode_run.wall, decode_run.wall / null_run.wall,
                  null_run.cpu, decode_run.cpu, decode_run.rss / 1e6);
    }
    const double ratio = median(decode_wall) / median(null_wall);
    const double rss = *std::max_element(decode_rss.begin(), decode_rss.end());
    const double budget = 1.1 * kSampleBytes + 40e6;
    std::printf("median wall: ffmpeg to null %.3f s, _load_audio_data %.3f s, ratio %.3f "
                "(target <= 1.05)\n",
                median(null_wall), median(decode_wall), ratio);
    std::printf("median CPU (process and ffmpeg): ffmpeg to null %.3f s, _load_audio_data %.3f s, "
                "ratio %.3f\n",
                median(null_cpu), median(decode_cpu), median(decode_cpu) / median(null_cpu));
    std::printf("peak RSS of the decoding process: %.1f MB (target <= %.1f MB = 1.1 x %.1f MB + "
                "40 MB); the null-output process: %.1f MB\n",
                rss / 1e6, budget / 1e6, kSampleBytes / 1e6, median(null_rss) / 1e6);
    return ratio <= 1.05 && rss <= budget ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}

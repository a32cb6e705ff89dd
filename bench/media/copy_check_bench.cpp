// What checking a finished copy costs, side by side in each round on one MP3 of ten minutes
// (44.1 kHz stereo, 128 kb/s): the length read from its packets (read_duration, the former
// check, within 0.5 s), the sample count read by decoding it (read_decoded_length, the check
// that a copy holds every sample fed to the encoder), and a plain re-encode of the same MP3 for
// scale. Wall times, medians of the rounds.
//
//   media_copy_check_bench [rounds]      (5 rounds by default)
#include "bench/media/wall_time.h"
#include "bench/support/long_recording.h"
#include "media/duration_probe.h"
#include "media/ffmpeg_tool.h"
#include "ranges/files/path_text.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace silences;
using silences::bench::median;
using silences::bench::seconds_since;

int main(int argc, char** argv) {
  try {
    const int rounds = argc == 2 ? std::max(1, std::atoi(argv[1])) : 5;
    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path mp3 = dir / "copy_check_ten_minutes.mp3";
    const std::string ffmpeg = utf8_of(_find_ffmpeg());
    bench::make_long_recording(mp3, 600.0, {"pink", 0.3}, bench::Tone::None);
    std::vector<double> packets, decoded, encode;
    for (int round = 0; round < rounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      const double seconds = read_duration(mp3);
      packets.push_back(seconds_since(start));
      start = std::chrono::steady_clock::now();
      const DecodedLength length = read_decoded_length(mp3, 44100);
      decoded.push_back(seconds_since(start));
      start = std::chrono::steady_clock::now();
      _run_ffmpeg({ffmpeg, "-y", "-loglevel", "error", "-i", utf8_of(mp3), "-f", "mp3",
                   utf8_of(dir / "copy_check_plain.mp3")});
      encode.push_back(seconds_since(start));
      std::printf("round %d: packets %.3f s (%.3f s long), decoded %.3f s (%llu frames), "
                  "re-encode %.2f s\n",
                  round + 1, packets.back(), seconds, decoded.back(),
                  static_cast<unsigned long long>(length.frames), encode.back());
    }
    std::printf("ten minutes: median packets %.3f s, decoded %.3f s, re-encode %.2f s; the "
                "decoded check adds %.1f %% to a re-encode\n",
                median(packets), median(decoded), median(encode),
                100.0 * (median(decoded) - median(packets)) / median(encode));
    fs::remove(dir / "copy_check_plain.mp3");
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}

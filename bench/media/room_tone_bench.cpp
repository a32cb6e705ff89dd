// The room tone's fill: first how it sounds beside the room it imitates, on generated halls
// (pink noise with a hum series, speech-like bursts, ranges over two of them); then a copy
// with "Ambiance de la salle" against one with "Silence" of the same hour and 100 ranges, side
// by side in each round, and the learning of the room tone alone. Wall times; the ratio of the
// medians is checked against 1.1.
//
//   media_room_tone_bench [rounds]      (3 rounds by default)
#include "bench/media/wall_time.h"
#include "bench/support/long_recording.h"
#include "media/duration_probe.h"
#include "media/muted_copy.h"
#include "media/room_tone.h"
#include "media/room_tone_decoding.h"
#include "ranges/time_text.h"
#include "tests/media/hall_recording.h"
#include "tests/media/tone_measures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace silences;
using namespace silences::measures;

namespace {

using silences::bench::median;
using silences::bench::seconds_since;

struct Worst {
  double a_weighted = 0;   // dB, largest difference
  double third_octave = 0; // dB, largest difference from 100 Hz to 8 kHz
  double correlation = 0;  // largest normalised autocorrelation beyond 50 ms
  double step = 0;         // largest step at an edge over the room's peak-to-peak
};

// Two ranges of a 40 s hall, each with 2 s of room tone on both sides.
Worst measure(const test::Hall& hall) {
  const std::vector<float> recording = test::record(hall);
  const RoomTone tone = *learn_room_tone(recording, hall.channels, hall.rate);
  const double ranges[][2] = {{12.6, 15.0}, {28.7, 31.0}};
  const double sides[][4] = {{10.6, 12.6, 15.0, 16.9}, {26.6, 28.7, 31.0, 32.9}};
  std::vector<FrameSpan> spans;
  for (const auto& r : ranges) {
    spans.push_back({static_cast<std::uint64_t>(r[0] * hall.rate),
                     static_cast<std::uint64_t>(r[1] * hall.rate)});
  }
  std::vector<float> filled = recording;
  RoomToneFill(spans, tone, 42).apply(filled, 0);
  const auto frame = [&](double t) { return static_cast<std::size_t>(t * hall.rate); };
  const std::size_t fade = frame(kFillCrossfadeSeconds) + 1;
  Worst worst;
  for (std::size_t r = 0; r < 2; ++r) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(hall.channels); ++c) {
      const std::size_t first = frame(ranges[r][0]);
      const std::size_t last = frame(ranges[r][1]);
      const auto fill = channel_of(filled, hall.channels, c, first + fade, last - fade);
      auto around = channel_of(recording, hall.channels, c, frame(sides[r][0]), frame(sides[r][1]));
      const auto after =
          channel_of(recording, hall.channels, c, frame(sides[r][2]), frame(sides[r][3]));
      around.insert(around.end(), after.begin(), after.end());
      const auto fill_power = power_spectrum(fill, 8192);
      const auto tone_power = power_spectrum(around, 8192);
      worst.a_weighted = std::max(worst.a_weighted, std::abs(a_weighted_db(fill_power, hall.rate) -
                                                             a_weighted_db(tone_power, hall.rate)));
      const auto fill_bands = third_octaves_db(fill_power, hall.rate);
      const auto tone_bands = third_octaves_db(tone_power, hall.rate);
      for (std::size_t b = 0; b < fill_bands.size(); ++b) {
        worst.third_octave = std::max(worst.third_octave, std::abs(fill_bands[b] - tone_bands[b]));
      }
      worst.correlation =
          std::max(worst.correlation, largest_autocorrelation_beyond(fill, frame(0.050)));
      for (const std::size_t edge : {first, last}) {
        const auto join = channel_of(filled, hall.channels, c, edge - fade, edge + fade);
        worst.step = std::max(worst.step, largest_step(join) / peak_to_peak(around));
      }
    }
  }
  return worst;
}

// Pink noise at a hall's level, 44.1 kHz stereo at 128 kb/s, generated once beside the program.
fs::path recording(const fs::path& dir) {
  const fs::path mp3 = dir / "room_tone_hour.mp3";
  bench::make_long_recording(mp3, 3600.0, {"pink", 0.02}, bench::Tone::None);
  return mp3;
}

} // namespace

int main(int argc, char** argv) {
  try {
    const int rounds = argc == 2 ? std::max(1, std::atoi(argv[1])) : 3;
    const test::Hall halls[] = {{.rate = 44100, .channels = 1},
                                {.rate = 44100, .channels = 2, .tone_db = -35, .hum_db = -10},
                                {.rate = 48000, .channels = 2},
                                {.rate = 48000, .channels = 1, .tone_db = -35, .hum_db = -10}};
    for (const test::Hall& hall : halls) {
      const Worst w = measure(hall);
      std::printf("hall %d Hz, %d channel(s), tone %.0f dBFS, hum %.0f dB: A-weighted level "
                  "%.2f dB off, third octaves at most %.2f dB off, autocorrelation beyond 50 ms "
                  "at most %.3f, edge step at most %.3f of the room's peak-to-peak\n",
                  hall.rate, hall.channels, hall.tone_db, hall.hum_db, w.a_weighted, w.third_octave,
                  w.correlation, w.step);
    }

    const fs::path dir = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path work = dir / "room_tone_bench_work";
    fs::create_directories(work);
    const fs::path mp3 = recording(dir);
    nlohmann::json ranges = nlohmann::json::array();
    for (int i = 0; i < 100; ++i) {
      const double start = (i + 0.25) * 36.0;
      ranges.push_back({format_time(start), format_time(start + 1.0)});
    }
    std::vector<double> silence, room_tone, learning;
    for (int round = 0; round < rounds; ++round) {
      auto start = std::chrono::steady_clock::now();
      _apply_silence(work, mp3, ranges, RangeFill::Silence);
      silence.push_back(seconds_since(start));
      start = std::chrono::steady_clock::now();
      _apply_silence(work, mp3, ranges, RangeFill::RoomTone);
      room_tone.push_back(seconds_since(start));
      start = std::chrono::steady_clock::now();
      learn_recording_room_tone(mp3, read_duration(mp3), room_tone_pieces());
      learning.push_back(seconds_since(start));
      std::printf("one hour, 100 ranges, round %d: Silence %.2f s, Ambiance de la salle %.2f s "
                  "(%.3f x), the learning alone %.2f s in %u pieces\n",
                  round + 1, silence.back(), room_tone.back(), room_tone.back() / silence.back(),
                  learning.back(), room_tone_pieces());
      std::fflush(stdout);
    }
    const double ratio = median(room_tone) / median(silence);
    std::printf("one hour, 100 ranges: median Silence %.2f s, Ambiance de la salle %.2f s, ratio "
                "%.3f (target <= 1.10)\n",
                median(silence), median(room_tone), ratio);
    fs::remove_all(work);
    return ratio <= 1.1 ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 2;
  }
}

#include "media/ffmpeg_tool.h"
#include "media/mp3_bit_rate.h"
#include "media/muted_copy.h"
#include "media/sample_muting.h"
#include "ranges/files/path_text.h"
#include "ranges/time_text.h"
#include "recordings.h"
#include "temp_dir.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iostream>
#include <numbers>

namespace silences {
namespace {

namespace fs = std::filesystem;
constexpr int kRate = 44100;

// The part above 6 kHz: a fourth-order Butterworth high-pass, two biquads (RBJ's cookbook).
std::vector<double> above_6khz(const std::vector<float>& samples) {
  std::vector<double> signal(samples.begin(), samples.end());
  for (const double q : {0.54119610, 1.30656296}) {
    const double w0 = 2 * std::numbers::pi * 6000.0 / kRate;
    const double alpha = std::sin(w0) / (2 * q);
    const double c = std::cos(w0);
    const double a0 = 1 + alpha;
    const double b0 = (1 + c) / 2 / a0, b1 = -(1 + c) / a0, b2 = b0;
    const double a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : signal) {
      const double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
  return signal;
}

// The energy above 6 kHz in the 10 ms around `edge` seconds, in dB over the reference's.
double click_db(const std::vector<double>& high, const std::vector<double>& reference_high,
                double edge) {
  const auto energy = [edge](const std::vector<double>& s) {
    const auto from = static_cast<std::size_t>((edge - 0.005) * kRate);
    const auto to = std::min(s.size(), static_cast<std::size_t>((edge + 0.005) * kRate));
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
      sum += s[i] * s[i];
    }
    return sum;
  };
  return 10 * std::log10(energy(high) / energy(reference_high));
}

// Speech-like: pink noise shaped toward the voice's spectrum, its level rising and falling at
// the syllables' pace; ranges that start and end in the middle of the sound.
TEST(EdgeClick, RampedEdgesAddNoEnergyAbove6kHz) {
  test::TempDir dir;
  const fs::path mp3 = dir.path() / "acte1.mp3";
  test::make_recording(
      mp3, {"-f", "lavfi", "-i",
            "anoisesrc=color=pink:amplitude=0.5:duration=6:sample_rate=44100:seed=7,"
            "highpass=f=120,lowpass=f=3500,lowpass=f=3500,lowpass=f=3500,tremolo=f=4:d=0.7",
            "-ac", "1", "-c:a", "libmp3lame", "-b:a", "128k"});
  nlohmann::json ranges = nlohmann::json::array();
  std::vector<double> edges;
  for (int i = 0; i < 5; ++i) {
    const double start = 0.53 + i * 1.01;
    const double end = start + 0.31 + 0.07 * i;
    ranges.push_back({format_time(start), format_time(end)});
    edges.push_back(parse_time(format_time(start)));
    edges.push_back(parse_time(format_time(end)));
  }
  const fs::path copy = _apply_silence(dir.path(), mp3, ranges);
  // The source as the encoder gives it back at the copy's settings, so that only the muting
  // differs.
  const fs::path plain = dir.path() / "plain.mp3";
  std::vector<std::string> reencode{
      utf8_of(_find_ffmpeg()), "-y", "-loglevel", "error", "-i", utf8_of(mp3)};
  for (const std::string& argument : copy_quality_arguments(probe_mp3_encoding(mp3))) {
    reencode.push_back(argument);
  }
  reencode.push_back(utf8_of(plain));
  _run_ffmpeg(reencode);

  const std::vector<float> source = test::decode_native(mp3);
  const std::vector<double> source_high = above_6khz(source);
  const std::vector<double> plain_high = above_6khz(test::decode_native(plain));
  const std::vector<double> copy_high = above_6khz(test::decode_native(copy));
  // The same edges cut in one sample, for scale: the measure hears those clicks.
  std::vector<float> hard = source;
  std::vector<Region> regions;
  for (std::size_t e = 0; e < edges.size(); e += 2) {
    regions.emplace_back(edges[e], edges[e + 1]);
  }
  for (const FrameSpan& span : muted_frames(regions, kRate)) {
    std::fill(hard.begin() + static_cast<std::ptrdiff_t>(span.first),
              hard.begin() + static_cast<std::ptrdiff_t>(span.last + 1), 0.0f);
  }
  const std::vector<double> hard_high = above_6khz(hard);

  std::vector<double> copy_rise, hard_rise, against_source;
  for (const double edge : edges) {
    copy_rise.push_back(click_db(copy_high, plain_high, edge));
    against_source.push_back(click_db(copy_high, source_high, edge));
    hard_rise.push_back(click_db(hard_high, source_high, edge));
    EXPECT_LE(copy_rise.back(), 1.0) << "edge at " << edge << " s";
  }
  std::sort(copy_rise.begin(), copy_rise.end());
  std::sort(hard_rise.begin(), hard_rise.end());
  std::sort(against_source.begin(), against_source.end());
  EXPECT_GT(hard_rise.back(), 3.0) << "a hard cut clicks";
  const auto figures = [](const std::vector<double>& rise) {
    return "median " + std::to_string(rise[rise.size() / 2]) + " dB, worst " +
           std::to_string(rise.back()) + " dB";
  };
  RecordProperty("ramped_copy", figures(copy_rise));
  RecordProperty("hard_cut", figures(hard_rise));
  RecordProperty("copy_against_the_source", figures(against_source));
  std::cout << "energy above 6 kHz around an edge: copy " << figures(copy_rise)
            << " (against the source itself: " << figures(against_source) << "); hard cut "
            << figures(hard_rise) << "\n";
}

} // namespace
} // namespace silences

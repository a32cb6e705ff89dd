#include "media/sample_buffer.h"
#include "media/sonogram_levels.h"
#include "waveform/sonogram_colours.h"
#include "waveform/sonogram_picture.h"
#include "waveform/sonogram_transform.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <random>
#include <vector>

namespace silences {
namespace {

constexpr auto kRows = static_cast<std::size_t>(SPECTROGRAM_ROWS);

std::vector<float> tone(double seconds, std::initializer_list<double> hz, double amplitude) {
  std::vector<float> samples(static_cast<std::size_t>(seconds * SR));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    double value = 0.0;
    for (const double f : hz) {
      value += amplitude * std::sin(2 * std::numbers::pi * f * static_cast<double>(i) / SR);
    }
    samples[i] = static_cast<float>(value);
  }
  return samples;
}

// Noise of the given RMS level, the same on every run.
std::vector<float> noise(double seconds, double rms) {
  std::mt19937 random(7);
  std::normal_distribution<float> normal(0.0f, static_cast<float>(rms));
  std::vector<float> samples(static_cast<std::size_t>(seconds * SR));
  for (float& sample : samples) {
    sample = normal(random);
  }
  return samples;
}

// A click of 1 ms at -30 dBFS from sample `at`: a burst of broadband sound over the samples.
std::vector<float> with_click(std::vector<float> samples, std::size_t at) {
  std::mt19937 random(5);
  std::normal_distribution<float> normal(0.0f, static_cast<float>(std::pow(10.0, -30.0 / 20)));
  for (std::size_t i = at; i < at + SR / 1000; ++i) {
    samples[i] += normal(random);
  }
  return samples;
}

SpectrogramLevels spectrogram_of(const std::vector<float>& samples, unsigned threads = 1) {
  const std::atomic<bool> stop{false};
  return *compute_spectrogram(samples, stop, threads);
}

std::size_t loudest_row(SpectrogramLevels::Column column) {
  return static_cast<std::size_t>(std::max_element(column.begin(), column.end()) - column.begin());
}

int mean_level(SpectrogramLevels::Column column) {
  int sum = 0;
  for (const std::uint8_t level : column) {
    sum += level;
  }
  return sum / static_cast<int>(column.size());
}

// The rows where `a` is louder than `b`.
int louder_rows(SpectrogramLevels::Column a, SpectrogramLevels::Column b) {
  int count = 0;
  for (std::size_t r = 0; r < a.size(); ++r) {
    count += a[r] > b[r] ? 1 : 0;
  }
  return count;
}

double db_of_level(int level) {
  return SPECTROGRAM_FLOOR_DB + level * -SPECTROGRAM_FLOOR_DB / 255.0;
}

TEST(SpectrogramTransform, ShowsEachSignalWhereItBelongs) {
  const struct {
    const char* name;
    std::function<std::vector<float>()> signal;
    std::function<void(const SpectrogramLevels&)> check;
  } cases[] = {
      {"a tone lands in its row, at its level", [] { return tone(1.0, {1000.0}, 0.5); },
       [](const SpectrogramLevels& s) {
         const auto column = s.column(20);
         // Within a bin of the tone, at its level but for the window's loss between two bins.
         const double bin = static_cast<double>(SR) / SPECTROGRAM_FRAME;
         EXPECT_GE(static_cast<double>(loudest_row(column)), std::floor(row_of_hz(1000.0 - bin)));
         EXPECT_LE(static_cast<double>(loudest_row(column)), row_of_hz(1000.0 + bin));
         EXPECT_NEAR(db_of_level(column[loudest_row(column)]), 20 * std::log10(0.5), 1.5);
         EXPECT_LT(column[static_cast<std::size_t>(row_of_hz(100.0))],
                   column[loudest_row(column)] / 2);
       }},
      {"a click lands in its column, at every height",
       [] { return with_click(noise(2.0, std::pow(10.0, -50.0 / 20)), SR); },
       [](const SpectrogramLevels& s) {
         const std::size_t at = SR / SPECTROGRAM_COLUMN;
         for (const std::size_t far : {at - 10, at + 10}) {
           EXPECT_GT(mean_level(s.column(at)), mean_level(s.column(far)) + 4) << far;
           EXPECT_GT(louder_rows(s.column(at), s.column(far)), SPECTROGRAM_ROWS * 2 / 3) << far;
         }
       }},
      {"silence is the floor", [] { return std::vector<float>(SR, 0.0f); },
       [](const SpectrogramLevels& s) {
         EXPECT_TRUE(std::all_of(s.columns().begin(), s.columns().end(),
                                 [](std::uint8_t level) { return level == 0; }));
       }},
      {"NaN samples do not spread",
       [] {
         std::vector<float> samples = tone(2.0, {440.0}, 0.25);
         std::fill_n(samples.begin() + SR, 100, std::numeric_limits<float>::quiet_NaN());
         return samples;
       },
       [](const SpectrogramLevels& s) {
         const SpectrogramLevels clean = spectrogram_of(tone(2.0, {440.0}, 0.25));
         for (const std::size_t c : {std::size_t{5}, std::size_t{80}}) {
           EXPECT_TRUE(std::ranges::equal(s.column(c), clean.column(c))) << c;
         }
         const auto at = s.column(SR / SPECTROGRAM_COLUMN);
         EXPECT_FALSE(std::all_of(at.begin(), at.end(), [](std::uint8_t l) { return l == 255; }));
       }},
      {"a ring of 1 kHz and 2 kHz is two lines",
       [] {
         return tone(1.0, {1000.0, 2000.0}, 0.1);
       },
       [](const SpectrogramLevels& s) {
         const auto column = s.column(20);
         const auto at = [&](double hz) {
           return column[static_cast<std::size_t>(std::lround(row_of_hz(hz)))];
         };
         EXPECT_GT(at(1000.0), at(1500.0) + 60);
         EXPECT_GT(at(2000.0), at(1500.0) + 60);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(spectrogram_of(c.signal()));
  }
}

TEST(SpectrogramTransform, PiecesGiveWhatOnePassGives) {
  const std::vector<float> samples = noise(7.3, 0.1);
  const SpectrogramLevels whole = spectrogram_of(samples, 1);
  EXPECT_EQ(whole.column_count(), SpectrogramLevels::column_count(samples.size()));
  for (const unsigned threads : {2u, 3u, 7u}) {
    EXPECT_EQ(spectrogram_of(samples, threads).columns(), whole.columns()) << threads;
  }
  SpectrogramTransform transform;
  std::vector<std::uint8_t> split(whole.columns().size());
  const std::size_t cut = 37;
  transform.columns(samples, 0, cut, std::span(split).first(cut * kRows));
  transform.columns(samples, cut, whole.column_count(), std::span(split).subspan(cut * kRows));
  EXPECT_EQ(split, whole.columns());
}

TEST(SpectrogramTransform, StopsWhenAsked) {
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(compute_spectrogram(noise(3.0, 0.1), stop, 2));
}

// Stored levels that differ everywhere, over 40 s so that every level of the copies is used.
SpectrogramLevels random_levels(std::size_t samples) {
  std::mt19937 random(3);
  std::vector<std::uint8_t> columns(SpectrogramLevels::column_count(samples) * kRows);
  for (std::uint8_t& level : columns) {
    level = static_cast<std::uint8_t>(random() % 200);
  }
  return *SpectrogramLevels::from_columns(samples, std::move(columns));
}

TEST(SpectrogramLevels, FoldsTheMaximumOfAnyRunOfColumns) {
  const SpectrogramLevels levels = random_levels(40 * SR);
  std::mt19937 random(11);
  for (int i = 0; i < 60; ++i) {
    const std::size_t first = random() % levels.column_count();
    const std::size_t last = first + random() % (levels.column_count() - first + 1);
    std::vector<std::uint8_t> folded(kRows, 0);
    levels.fold_columns(first, last, folded);
    std::vector<std::uint8_t> naive(kRows, 0);
    for (std::size_t c = first; c < last; ++c) {
      for (std::size_t r = 0; r < kRows; ++r) {
        naive[r] = std::max(naive[r], levels.column(c)[r]);
      }
    }
    ASSERT_EQ(folded, naive) << first << ".." << last;
  }
}

TEST(SpectrogramLevels, EachViewColumnIsTheMaximumOfTheColumnsItMeets) {
  const SpectrogramLevels levels = random_levels(40 * SR);
  const double duration = 40.0;
  for (const double span : {40.0, 30.0, 17.0, 6.1}) {
    for (const double start : {0.0, 1.234, duration - span}) {
      const TimeAxis axis{start, start + span, 257};
      SCOPED_TRACE(testing::Message() << span << " s from " << start);
      const std::vector<std::uint8_t> view = view_columns(levels, axis);
      for (int x = 0; x < axis.width; ++x) {
        const double from = axis.time_of_place(x) * SR;
        const double to = axis.time_of_place(x + 1) * SR;
        std::vector<std::uint8_t> naive(kRows, 0);
        for (std::size_t c = 0; c < levels.column_count(); ++c) {
          const double begin = static_cast<double>(c * SPECTROGRAM_COLUMN);
          const bool meets = begin < to && begin + SPECTROGRAM_COLUMN > from;
          for (std::size_t r = 0; meets && r < kRows; ++r) {
            naive[r] = std::max(naive[r], levels.column(c)[r]);
          }
        }
        ASSERT_TRUE(std::ranges::equal(
            std::span(view).subspan(static_cast<std::size_t>(x) * kRows, kRows), naive))
            << x;
      }
    }
  }
}

TEST(SpectrogramLevels, SpreadsTheColoursOverTheActsOwnRange) {
  std::vector<std::uint8_t> columns(SpectrogramLevels::column_count(1000 * SPECTROGRAM_COLUMN) *
                                    kRows);
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i] = static_cast<std::uint8_t>(40 + i % 100); // 40 to 139, evenly
  }
  const auto levels = *SpectrogramLevels::from_columns(1000 * SPECTROGRAM_COLUMN, columns);
  EXPECT_EQ(levels.level_range(), (std::pair<std::uint8_t, std::uint8_t>{45, 139}));
  const auto colours = level_colours(45, 139);
  EXPECT_EQ(colours[0], magma(0));
  EXPECT_EQ(colours[45], magma(0));
  EXPECT_EQ(colours[139], magma(255));
  EXPECT_EQ(colours[255], magma(255));
  EXPECT_FALSE(SpectrogramLevels::from_columns(1000 * SPECTROGRAM_COLUMN + 1, columns));
}

TEST(SpectrogramPicture, PutsTheHighFrequenciesAtTheTopAndFoldsRowsIntoPixels) {
  std::vector<std::uint8_t> columns(2 * kRows, 0);
  columns[10] = 255;                // column 0: a low row
  columns[kRows + kRows - 1] = 255; // column 1: the top row
  const auto colours = level_colours(0, 255);
  for (const int height : {64, 256, 400}) {
    const QImage image = spectrogram_image(columns, 2, height, colours);
    SCOPED_TRACE(height);
    EXPECT_EQ(image.pixel(1, 0), magma(255));
    EXPECT_EQ(image.pixel(1, height - 1), magma(0));
    // The lit pixels of column 0 are one run, at the height of grid row 10.
    std::vector<int> lit;
    for (int y = 0; y < height; ++y) {
      if (image.pixel(0, y) == magma(255)) {
        lit.push_back(y);
      }
    }
    ASSERT_FALSE(lit.empty());
    EXPECT_EQ(lit.back() - lit.front() + 1, static_cast<int>(lit.size()));
    EXPECT_LE(static_cast<int>(lit.size()), (height + SPECTROGRAM_ROWS - 1) / SPECTROGRAM_ROWS);
    const double middle = height - (lit.front() + lit.back() + 1) / 2.0;
    EXPECT_NEAR(middle * SPECTROGRAM_ROWS / height, 10.5, 1.0);
  }
}

TEST(SpectrogramPicture, CloseViewsComeFromTheSamples) {
  EXPECT_FALSE(needs_samples({0.0, 3600.0, 1920}));
  EXPECT_FALSE(needs_samples({0.0, 1.001 * 1920.0 * SPECTROGRAM_COLUMN / SR, 1920}));
  EXPECT_TRUE(needs_samples({0.0, 10.0, 1920}));
  // A 1 ms click at 100 px per second, over quiet noise: a stroke one to a few columns wide.
  const std::vector<float> samples = with_click(noise(4.0, std::pow(10.0, -50.0 / 20)), 2 * SR);
  const TimeAxis axis{1.5, 2.5, 100};
  SpectrogramTransform transform;
  const std::vector<std::uint8_t> view = sample_columns(samples, axis, transform);
  const auto column = [&](int x) {
    return SpectrogramLevels::Column(view).subspan(static_cast<std::size_t>(x) * kRows, kRows);
  };
  const int at = static_cast<int>(axis.column(2.0));
  for (const int far : {at - 20, at + 20}) {
    EXPECT_GT(mean_level(column(at)), mean_level(column(far)) + 4) << far;
    EXPECT_GT(louder_rows(column(at), column(far)), SPECTROGRAM_ROWS * 2 / 3) << far;
  }
}

} // namespace
} // namespace silences

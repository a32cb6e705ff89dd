#include "waveform/sonogram_picture.h"

#include "media/sample_buffer.h"
#include "media/sample_time.h"

#include <algorithm>
#include <cmath>

namespace silences {
namespace {

constexpr auto kRows = static_cast<std::size_t>(SPECTROGRAM_ROWS);

} // namespace

std::vector<std::uint8_t> view_columns(const SpectrogramLevels& levels, const TimeAxis& axis) {
  const int w = std::max(0, axis.width);
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(w) * kRows, 0);
  if (!(axis.span() > 0.0)) {
    return columns;
  }
  const double count = static_cast<double>(levels.column_count());
  for (int x = 0; x < w; ++x) {
    const double first = std::floor(sample_place(axis.time_of_place(x)) / SPECTROGRAM_COLUMN);
    const double last = std::ceil(sample_place(axis.time_of_place(x + 1)) / SPECTROGRAM_COLUMN);
    const double from = std::clamp(first, 0.0, count);
    const double to = std::clamp(std::max(last, first + 1.0), 0.0, count);
    levels.fold_columns(static_cast<std::size_t>(from), static_cast<std::size_t>(to),
                        std::span(columns).subspan(static_cast<std::size_t>(x) * kRows, kRows));
  }
  return columns;
}

bool needs_samples(const TimeAxis& axis) {
  return axis.width > 0 && axis.span() > 0.0 &&
         axis.span() * SR / axis.width < static_cast<double>(SPECTROGRAM_COLUMN);
}

std::vector<std::uint8_t> sample_columns(std::span<const float> samples, const TimeAxis& axis,
                                         SpectrogramTransform& transform) {
  const int w = std::max(0, axis.width);
  std::vector<std::uint8_t> columns(static_cast<std::size_t>(w) * kRows, 0);
  const double count = static_cast<double>(samples.size());
  for (int x = 0; x < w; ++x) {
    const double centre = sample_place(axis.time_of_place(x + 0.5));
    if (centre >= 0.0 && centre < count) {
      transform.frame(samples, static_cast<std::ptrdiff_t>(centre),
                      std::span(columns).subspan(static_cast<std::size_t>(x) * kRows, kRows));
    }
  }
  return columns;
}

QImage spectrogram_image(std::span<const std::uint8_t> columns, int width, int height,
                         const std::array<QRgb, 256>& colours) {
  QImage image(std::max(0, width), std::max(0, height), QImage::Format_RGB32);
  if (width <= 0 || height <= 0 || columns.size() < static_cast<std::size_t>(width) * kRows) {
    return image;
  }
  // The grid rows [first, last) of each pixel row, top first.
  std::vector<std::pair<std::size_t, std::size_t>> rows(static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const auto up = static_cast<std::size_t>(height - 1 - y);
    std::size_t first = up * kRows / static_cast<std::size_t>(height);
    std::size_t last = (up + 1) * kRows / static_cast<std::size_t>(height);
    if (first == last) {
      first = std::min(kRows - 1, (2 * up + 1) * kRows / (2 * static_cast<std::size_t>(height)));
      last = first + 1;
    }
    rows[static_cast<std::size_t>(y)] = {first, last};
  }
  auto* pixels = reinterpret_cast<QRgb*>(image.bits());
  const auto stride = static_cast<std::size_t>(image.bytesPerLine()) / sizeof(QRgb);
  for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x) {
    const std::uint8_t* column = columns.data() + x * kRows;
    for (std::size_t y = 0; y < rows.size(); ++y) {
      const auto [first, last] = rows[y];
      pixels[y * stride + x] = colours[*std::max_element(column + first, column + last)];
    }
  }
  return image;
}

} // namespace silences

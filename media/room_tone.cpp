#include "media/room_tone.h"

#include "media/tone_noise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string_view>

namespace silences {
namespace {

using tone_noise::NoiseFrames;
using tone_noise::Random;
using tone_noise::RealTransform;

// Sixth-octave bands: narrow enough to keep a room's resonances, wide enough to average out the
// noise of a few seconds of spectra. At the lowest bins a band is one bin wide.
constexpr double kBandRatio = 1.122462048309373; // 2^(1/6)

// Blocks below this mean square (-120 dBFS) are digital silence, not the room.
constexpr double kSilentMeanSquare = 1e-12;

// Blocks within this many dB of the lowest decile's level are the room's tone.
constexpr double kQuietSpreadDb = 3.0;

struct Band {
  std::size_t first = 0; // bins first to end - 1
  std::size_t end = 0;
};

// Bins 1 to size / 2 (0 Hz left out: a room has no direct current) in sixth-octave bands.
std::vector<Band> bands_for(std::size_t size) {
  std::vector<Band> bands;
  const std::size_t last = size / 2;
  for (std::size_t first = 1; first <= last;) {
    const auto wide = static_cast<std::size_t>(std::ceil(static_cast<double>(first) * kBandRatio));
    const std::size_t end = std::min(last + 1, std::max(first + 1, wide));
    bands.push_back({first, end});
    first = end;
  }
  return bands;
}

double to_db(double mean_square) {
  return 10.0 * std::log10(mean_square);
}

} // namespace

std::size_t room_tone_transform_size(int rate) {
  std::size_t size = 256;
  while (static_cast<double>(size) < 0.080 * rate) {
    size *= 2;
  }
  return size;
}

// ---------------------------------------------------------------------------------------------
// Learning

struct RoomToneLearner::State {
  int rate;
  std::size_t channels;
  std::size_t size;
  std::vector<Band> bands;
  RealTransform transform;
  std::vector<float> window;  // Hann
  std::vector<float> pending; // the block being gathered, interleaved
  std::vector<float> input;
  std::vector<kiss_fft_cpx> spectrum;
  // Per block: its level (mean square over all channels), each channel's mean square, the
  // channel pairs' mean products, and each channel's mean power in each band.
  std::vector<double> level;
  std::vector<double> channel_square;
  std::vector<double> pair_product;
  std::vector<float> band_power;

  State(int r, std::size_t c)
      : rate(r), channels(c), size(room_tone_transform_size(r)), bands(bands_for(size)),
        transform(size, false), window(size), input(size), spectrum(size / 2 + 1) {
    for (std::size_t n = 0; n < size; ++n) {
      window[n] =
          static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                                  static_cast<double>(size)));
    }
    pending.reserve(size * channels);
  }

  std::size_t pairs() const { return channels * (channels - 1) / 2; }

  void take_block() {
    double all = 0;
    for (std::size_t c = 0; c < channels; ++c) {
      double square = 0;
      for (std::size_t n = 0; n < size; ++n) {
        const float x = pending[n * channels + c];
        square += static_cast<double>(x) * x;
        input[n] = x * window[n];
      }
      channel_square.push_back(square / static_cast<double>(size));
      all += square;
      transform.forward(input.data(), spectrum.data());
      for (const Band& band : bands) {
        double power = 0;
        for (std::size_t k = band.first; k < band.end; ++k) {
          power += static_cast<double>(spectrum[k].r) * spectrum[k].r +
                   static_cast<double>(spectrum[k].i) * spectrum[k].i;
        }
        band_power.push_back(
            static_cast<float>(power / static_cast<double>(band.end - band.first)));
      }
    }
    for (std::size_t a = 0; a < channels; ++a) {
      for (std::size_t b = a + 1; b < channels; ++b) {
        double product = 0;
        for (std::size_t n = 0; n < size; ++n) {
          product += static_cast<double>(pending[n * channels + a]) * pending[n * channels + b];
        }
        pair_product.push_back(product / static_cast<double>(size));
      }
    }
    level.push_back(all / static_cast<double>(size * channels));
    pending.clear();
  }

  // The blocks within kQuietSpreadDb of the lowest decile's level.
  std::vector<std::size_t> quiet_blocks() const {
    std::vector<double> heard;
    for (const double l : level) {
      if (l > kSilentMeanSquare) {
        heard.push_back(to_db(l));
      }
    }
    if (heard.empty()) {
      return {};
    }
    const std::size_t decile = (heard.size() - 1) / 10;
    std::nth_element(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(decile),
                     heard.end());
    const double lowest = heard[decile];
    std::vector<std::size_t> quiet;
    for (std::size_t i = 0; i < level.size(); ++i) {
      if (level[i] > kSilentMeanSquare && std::abs(to_db(level[i]) - lowest) <= kQuietSpreadDb) {
        quiet.push_back(i);
      }
    }
    return quiet;
  }
};

RoomToneLearner::RoomToneLearner(int rate, int channels) {
  if (rate <= 0 || channels <= 0) {
    throw std::invalid_argument("rate and channels must be positive");
  }
  state_ = std::make_unique<State>(rate, static_cast<std::size_t>(channels));
}

RoomToneLearner::~RoomToneLearner() = default;
RoomToneLearner::RoomToneLearner(RoomToneLearner&&) noexcept = default;
RoomToneLearner& RoomToneLearner::operator=(RoomToneLearner&&) noexcept = default;

void RoomToneLearner::feed(std::span<const float> interleaved) {
  State& s = *state_;
  const std::size_t block = s.size * s.channels;
  while (!interleaved.empty()) {
    const std::size_t take = std::min(interleaved.size(), block - s.pending.size());
    s.pending.insert(s.pending.end(), interleaved.begin(),
                     interleaved.begin() + static_cast<std::ptrdiff_t>(take));
    interleaved = interleaved.subspan(take);
    if (s.pending.size() == block) {
      s.take_block();
    }
  }
}

void RoomToneLearner::append(RoomToneLearner&& later) {
  State& s = *state_;
  State& l = *later.state_;
  if (s.rate != l.rate || s.channels != l.channels) {
    throw std::invalid_argument("room tones of different rates or channels");
  }
  s.pending.clear();
  const auto take = [](auto& to, auto& from) { to.insert(to.end(), from.begin(), from.end()); };
  take(s.level, l.level);
  take(s.channel_square, l.channel_square);
  take(s.pair_product, l.pair_product);
  take(s.band_power, l.band_power);
}

std::optional<RoomTone> RoomToneLearner::tone() const {
  const State& s = *state_;
  const std::vector<std::size_t> quiet = s.quiet_blocks();
  const double seconds = static_cast<double>(quiet.size() * s.size) / static_cast<double>(s.rate);
  if (quiet.empty() || seconds < kMinRoomToneSeconds) {
    return std::nullopt;
  }
  RoomTone tone;
  tone.rate = s.rate;
  tone.channels = static_cast<int>(s.channels);
  tone.seconds = seconds;
  const std::size_t bins = s.size / 2 + 1;
  const std::size_t band_count = s.bands.size();
  for (std::size_t c = 0; c < s.channels; ++c) {
    // The band powers averaged over the quiet blocks, then spread over the bins by straight
    // lines in log power against log frequency between the bands' centres.
    std::vector<double> log_power(band_count);
    std::vector<double> centre(band_count);
    for (std::size_t b = 0; b < band_count; ++b) {
      double sum = 0;
      for (const std::size_t i : quiet) {
        sum += s.band_power[(i * s.channels + c) * band_count + b];
      }
      log_power[b] = std::log(std::max(sum / static_cast<double>(quiet.size()), 1e-30));
      centre[b] = 0.5 * (std::log(static_cast<double>(s.bands[b].first)) +
                         std::log(static_cast<double>(s.bands[b].end - 1)));
    }
    std::vector<double> power(bins, 0.0);
    std::size_t b = 0;
    for (std::size_t k = 1; k < bins; ++k) {
      const double at = std::log(static_cast<double>(k));
      while (b + 1 < band_count && centre[b + 1] <= at) {
        ++b;
      }
      double value = log_power[b];
      if (b + 1 < band_count && at > centre[b]) {
        const double t = (at - centre[b]) / (centre[b + 1] - centre[b]);
        value += t * (log_power[b + 1] - log_power[b]);
      }
      power[k] = std::exp(value);
    }
    power[bins - 1] = 0; // half the rate: a real signal's last bin carries no phase
    double square = 0;
    for (const std::size_t i : quiet) {
      square += s.channel_square[i * s.channels + c];
    }
    square /= static_cast<double>(quiet.size());
    tone.mean_square.push_back(square);
    // Noise with random phases under magnitudes M, through the inverse transform divided by the
    // size N, has the mean square 2 sum(M^2) / N^2: scale to the measured one.
    double total = 0;
    for (const double p : power) {
      total += p;
    }
    const double n = static_cast<double>(s.size);
    const double scale = total > 0 ? std::sqrt(square * n * n / (2.0 * total)) : 0.0;
    std::vector<float> magnitude(bins);
    for (std::size_t k = 0; k < bins; ++k) {
      magnitude[k] = static_cast<float>(std::sqrt(power[k]) * scale);
    }
    tone.magnitude.push_back(std::move(magnitude));
  }
  if (s.channels > 1) {
    double sum = 0;
    std::size_t pair = 0;
    for (std::size_t a = 0; a < s.channels; ++a) {
      for (std::size_t c = a + 1; c < s.channels; ++c, ++pair) {
        double product = 0;
        for (const std::size_t i : quiet) {
          product += s.pair_product[i * s.pairs() + pair];
        }
        product /= static_cast<double>(quiet.size());
        const double norm = std::sqrt(tone.mean_square[a] * tone.mean_square[c]);
        sum += norm > 0 ? product / norm : 0.0;
      }
    }
    tone.correlation = std::clamp(sum / static_cast<double>(s.pairs()), 0.0, 1.0);
  }
  return tone;
}

std::optional<RoomTone> learn_room_tone(std::span<const float> interleaved, int channels,
                                        int rate) {
  RoomToneLearner learner(rate, channels);
  learner.feed(interleaved);
  return learner.tone();
}

// ---------------------------------------------------------------------------------------------
// Filling

namespace {

// The endless noise of one span, frame after frame.
class ToneNoise {
public:
  ToneNoise(NoiseFrames& frames, std::size_t channels, std::uint64_t seed)
      : frames_(frames), random_(seed), channels_(channels), hop_(frames.size() / 2),
        sum_(frames.size() * channels_, 0.0f) {
    frames_.add(random_, sum_.data()); // the first hop has both its frames' halves from here on
    ready_ = hop_;
  }

  std::uint64_t position() const { return position_; }

  // The next frames, interleaved, into out; count frames.
  void take(float* out, std::size_t count) {
    while (count > 0) {
      if (ready_ == hop_) {
        advance();
      }
      const std::size_t n = std::min(count, hop_ - ready_);
      std::copy_n(sum_.begin() + static_cast<std::ptrdiff_t>(ready_ * channels_), n * channels_,
                  out);
      out += n * channels_;
      ready_ += n;
      count -= n;
      position_ += n;
    }
  }

  void skip(std::size_t count) {
    std::vector<float> scratch(std::min<std::size_t>(count, hop_) * channels_);
    while (count > 0) {
      const std::size_t n = std::min(count, hop_);
      take(scratch.data(), n);
      count -= n;
    }
  }

private:
  // Shifts the sums by a hop and adds the next frame.
  void advance() {
    std::copy(sum_.begin() + static_cast<std::ptrdiff_t>(hop_ * channels_), sum_.end(),
              sum_.begin());
    std::fill(sum_.begin() + static_cast<std::ptrdiff_t>(hop_ * channels_), sum_.end(), 0.0f);
    frames_.add(random_, sum_.data());
    ready_ = 0;
  }

  NoiseFrames& frames_;
  Random random_;
  std::size_t channels_;
  std::size_t hop_;
  std::vector<float> sum_; // two hops of overlapping frames, interleaved
  std::size_t ready_ = 0;  // frames of the first hop already taken
  std::uint64_t position_ = 0;
};

} // namespace

struct RoomToneFill::State {
  std::vector<FrameSpan> spans;
  RoomTone tone;
  std::uint64_t seed;
  NoiseFrames frames;
  std::optional<ToneNoise> noise;
  std::size_t noise_span = 0; // the span whose noise `noise` is
  std::vector<float> made;

  State(std::vector<FrameSpan> s, RoomTone t, std::uint64_t seed_)
      : spans(std::move(s)), tone(std::move(t)), seed(seed_), frames(tone) {}

  // The noise of span i from its frame `offset` on.
  ToneNoise& noise_at(std::size_t i, std::uint64_t offset) {
    if (!noise || noise_span != i || noise->position() > offset) {
      const std::uint64_t span_seed = seed ^ (spans[i].first * 0x9e3779b97f4a7c15ULL);
      noise.emplace(frames, static_cast<std::size_t>(tone.channels), span_seed);
      noise_span = i;
    }
    noise->skip(offset - noise->position());
    return *noise;
  }
};

RoomToneFill::RoomToneFill(std::vector<FrameSpan> spans, RoomTone tone, std::uint64_t seed)
    : state_(std::make_unique<State>(std::move(spans), std::move(tone), seed)) {}

RoomToneFill::~RoomToneFill() = default;
RoomToneFill::RoomToneFill(RoomToneFill&&) noexcept = default;
RoomToneFill& RoomToneFill::operator=(RoomToneFill&&) noexcept = default;

const RoomTone& RoomToneFill::tone() const {
  return state_->tone;
}

void RoomToneFill::apply(std::span<float> samples, std::uint64_t first) {
  State& s = *state_;
  const auto channels = static_cast<std::size_t>(s.tone.channels);
  const std::uint64_t end = first + samples.size() / channels;
  auto span = std::lower_bound(s.spans.begin(), s.spans.end(), first,
                               [](const FrameSpan& f, std::uint64_t at) { return f.last < at; });
  for (; span != s.spans.end() && span->first < end; ++span) {
    const std::uint64_t from = std::max(first, span->first);
    const std::uint64_t to = std::min(end, span->last + 1);
    const std::uint64_t fade =
        tone_noise::crossfade_frames(span->last - span->first + 1, s.tone.rate);
    const auto count = static_cast<std::size_t>(to - from);
    s.made.resize(count * channels);
    s.noise_at(static_cast<std::size_t>(span - s.spans.begin()), from - span->first)
        .take(s.made.data(), count);
    for (std::uint64_t frame = from; frame < to; ++frame) {
      tone_noise::blend(samples.data() + (frame - first) * channels,
                        s.made.data() + (frame - from) * channels, channels,
                        std::min(frame - span->first, span->last - frame), fade);
    }
  }
}

std::uint64_t fill_seed(std::span<const std::string_view> parts) {
  std::uint64_t hash = 0xcbf29ce484222325ULL; // FNV-1a
  for (const std::string_view part : parts) {
    for (const char c : part) {
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    }
    hash = (hash ^ 0xffU) * 0x100000001b3ULL; // parts "ab", "c" differ from "a", "bc"
  }
  return hash;
}

} // namespace silences

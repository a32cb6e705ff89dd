#include "detect/real_fft.h"

#include <algorithm>
#include <cmath>
#include <kiss_fftr.h>
#include <numbers>
#include <stdexcept>

namespace silences {

struct RealFft::Plan {
  kiss_fftr_cfg config = nullptr;
  kiss_fftr_cfg inverse = nullptr;
  std::vector<kiss_fft_cpx> output;
  ~Plan() {
    kiss_fftr_free(config);
    kiss_fftr_free(inverse);
  }
};

RealFft::RealFft(int size) : size_(size), plan_(std::make_unique<Plan>()) {
  if (size <= 0 || size % 2 != 0) {
    throw std::invalid_argument("RealFft: the size must be even and positive");
  }
  plan_->config = kiss_fftr_alloc(size, 0, nullptr, nullptr);
  plan_->inverse = kiss_fftr_alloc(size, 1, nullptr, nullptr);
  if (plan_->config == nullptr || plan_->inverse == nullptr) {
    throw std::bad_alloc();
  }
  plan_->output.resize(static_cast<std::size_t>(bins()));
  window_.resize(static_cast<std::size_t>(size));
  input_.resize(static_cast<std::size_t>(size));
  double sum = 0;
  for (int i = 0; i < size; ++i) {
    window_[static_cast<std::size_t>(i)] =
        static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / size));
    sum += window_[static_cast<std::size_t>(i)];
  }
  // A sine of amplitude 1 peaks at sum / 2 in its bin: scale so that its power is about 1.
  const auto scale = static_cast<float>(2.0 / sum);
  for (float& w : window_) {
    w *= scale;
  }
}

RealFft::~RealFft() = default;

void RealFft::power(std::span<const float> frame, std::span<float> power) {
  const std::size_t count = std::min(frame.size(), input_.size());
  for (std::size_t i = 0; i < count; ++i) {
    const float sample = frame[i];
    input_[i] = std::isfinite(sample) ? sample * window_[i] : 0.0f;
  }
  std::fill(input_.begin() + static_cast<std::ptrdiff_t>(count), input_.end(), 0.0f);
  kiss_fftr(plan_->config, input_.data(), plan_->output.data());
  const std::size_t out = std::min(power.size(), plan_->output.size());
  for (std::size_t i = 0; i < out; ++i) {
    const kiss_fft_cpx c = plan_->output[i];
    power[i] = c.r * c.r + c.i * c.i;
  }
}

void RealFft::autocorrelation(std::span<const float> power, std::span<float> lags) {
  const std::size_t count = std::min(power.size(), plan_->output.size());
  for (std::size_t i = 0; i < count; ++i) {
    plan_->output[i] = {power[i], 0.0f};
  }
  std::fill(plan_->output.begin() + static_cast<std::ptrdiff_t>(count), plan_->output.end(),
            kiss_fft_cpx{0.0f, 0.0f});
  kiss_fftri(plan_->inverse, plan_->output.data(), input_.data());
  const std::size_t out = std::min(lags.size(), input_.size());
  std::copy_n(input_.begin(), out, lags.begin());
}

} // namespace silences

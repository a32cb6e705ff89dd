#pragma once

#include <memory>
#include <span>
#include <vector>

namespace silences {

// The power spectrum of real frames of one size, through kissfft. A frame is multiplied by a
// Hann window first; NaN and infinite samples count as zero so that one bad sample never spreads
// over a whole spectrum. One object per thread: transforms share its work buffers.
class RealFft {
public:
  explicit RealFft(int size); // size: even, > 0
  ~RealFft();
  RealFft(const RealFft&) = delete;
  RealFft& operator=(const RealFft&) = delete;

  int size() const { return size_; }
  int bins() const { return size_ / 2 + 1; } // 0 Hz to half the sample rate

  // `frame` holds size() samples (fewer are padded with zeros); `power` receives bins() values,
  // the squared magnitudes, scaled so that a full-scale sine gives about 1 in its bin.
  void power(std::span<const float> frame, std::span<float> power);

  // The circular autocorrelation whose power spectrum is `power` (bins() values, as power()
  // gives them or reshaped, e.g. with the high bins set to zero): `lags` receives size() values,
  // lag 0 first. Unscaled: compare lags with lag 0.
  void autocorrelation(std::span<const float> power, std::span<float> lags);

private:
  struct Plan;
  int size_;
  std::unique_ptr<Plan> plan_;
  std::vector<float> window_;
  std::vector<float> input_;
};

} // namespace silences

#include "limiter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <numbers>

namespace {

constexpr int kPhases = 4;
constexpr int kTaps = 32;  // per phase: frames n-15 .. n+16

// Windowed-sinc (Blackman) kernels for the points a quarter, half and three quarters
// of the way from frame n to n + 1.
using Kernels = std::array<std::array<float, kTaps>, kPhases - 1>;
Kernels MakeKernels() {
  Kernels kernels{};
  for (int phase = 1; phase < kPhases; ++phase) {
    const double offset = static_cast<double>(phase) / kPhases;
    for (int tap = 0; tap < kTaps; ++tap) {
      const double x = (tap - (kTaps / 2 - 1)) - offset;
      const double sinc = std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
      const double w = (x + kTaps / 2.0) / kTaps;
      const double window = 0.42 - 0.5 * std::cos(2 * std::numbers::pi * w) + 0.08 * std::cos(4 * std::numbers::pi * w);
      kernels[phase - 1][tap] = static_cast<float>(sinc * window);
    }
  }
  return kernels;
}

// Beyond either end the signal counts as silence, as it does for a player.
float SidePeak(const std::vector<float>& side, size_t n, const Kernels& kernels) {
  float peak = std::abs(side[n]);
  const long first = static_cast<long>(n) - (kTaps / 2 - 1);
  const bool inside = first >= 0 && static_cast<size_t>(first + kTaps) <= side.size();
  for (const auto& kernel : kernels) {
    float sum = 0.0f;
    if (inside) {
      const float* base = side.data() + first;
      for (int tap = 0; tap < kTaps; ++tap) sum += base[tap] * kernel[tap];
    } else {
      for (int tap = 0; tap < kTaps; ++tap) {
        const long at = first + tap;
        if (at >= 0 && static_cast<size_t>(at) < side.size()) sum += side[static_cast<size_t>(at)] * kernel[tap];
      }
    }
    peak = std::max(peak, std::abs(sum));
  }
  return peak;
}

// out[n] = min(values[n - width + 1 .. n]), by the monotonic-queue method.
std::vector<float> TrailingMinimum(const std::vector<float>& values, size_t width) {
  std::vector<float> out(values.size());
  std::deque<size_t> queue;
  for (size_t n = 0; n < values.size(); ++n) {
    while (!queue.empty() && values[queue.back()] >= values[n]) queue.pop_back();
    queue.push_back(n);
    if (queue.front() + width <= n) queue.pop_front();
    out[n] = values[queue.front()];
  }
  return out;
}

}  // namespace

std::vector<float> InterpolatedPeaks(const StereoBuffer& buffer, float quiet) {
  static const Kernels kernels = MakeKernels();
  const size_t frames = buffer.Frames();
  std::vector<float> peaks(frames);
  for (size_t n = 0; n < frames; ++n) {
    float nearby = 0.0f;
    for (size_t i = n > 0 ? n - 1 : 0; i <= std::min(frames - 1, n + 2); ++i) {
      nearby = std::max({nearby, std::abs(buffer.left[i]), std::abs(buffer.right[i])});
    }
    peaks[n] = nearby < quiet ? std::max(std::abs(buffer.left[n]), std::abs(buffer.right[n]))
                              : std::max(SidePeak(buffer.left, n, kernels), SidePeak(buffer.right, n, kernels));
  }
  return peaks;
}

void LimitTruePeak(StereoBuffer& buffer, float ceiling, double lookaheadSeconds, double releaseSeconds) {
  // Between samples this far under the ceiling, no peak of band-limited sound reaches it.
  const std::vector<float> peaks = InterpolatedPeaks(buffer, 0.5f * ceiling);
  std::vector<float> needed(peaks.size());
  for (size_t n = 0; n < peaks.size(); ++n) needed[n] = peaks[n] > ceiling ? ceiling / peaks[n] : 1.0f;

  // Every frame in the look-ahead before a peak sees at most that peak's gain; averaging
  // that held minimum over the same width makes the gain a ramp that arrives in time.
  const size_t width = static_cast<size_t>(std::max(1L, SecondsToFrame(lookaheadSeconds)));
  const std::vector<float> held = TrailingMinimum(needed, width);
  std::vector<double> prefix(held.size() + 1, 0.0);
  for (size_t n = 0; n < held.size(); ++n) prefix[n + 1] = prefix[n] + held[n];

  const double recovery = 1.0 - std::exp(-1.0 / (releaseSeconds * kSampleRate));
  double gain = 1.0;
  for (size_t n = 0; n < buffer.Frames(); ++n) {
    const size_t end = std::min(held.size(), n + width);
    const double ahead = (prefix[end] - prefix[n]) / static_cast<double>(width) +
                         static_cast<double>(n + width - end) / static_cast<double>(width);
    gain = std::min(ahead, gain + (1.0 - gain) * recovery);
    buffer.left[n] *= static_cast<float>(gain);
    buffer.right[n] *= static_cast<float>(gain);
  }
}

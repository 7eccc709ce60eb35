// stereo_buffer.h — a block of 48 kHz stereo float audio that instruments render into.
//
// Instruments add sample pairs into a buffer at a frame offset; writes past the end are
// dropped, so a note may ring beyond the track without bounds checks at every caller.
// Samples are nominally in [-1, 1] but nothing clips here: the master stage owns levels.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

inline constexpr int kSampleRate = 48000;

struct StereoBuffer {
  std::vector<float> left, right;

  StereoBuffer() = default;
  explicit StereoBuffer(size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
  size_t Frames() const { return left.size(); }

  // Adds a sample pair at `frame`; out-of-range frames are dropped.
  void AddStereo(long frame, float valueLeft, float valueRight) {
    if (frame < 0 || static_cast<size_t>(frame) >= left.size()) return;
    left[frame] += valueLeft;
    right[frame] += valueRight;
  }
  // Mixes all of `other` in at `gain`, frame for frame.
  void Mix(const StereoBuffer& other, float gain) {
    const size_t n = std::min(Frames(), other.Frames());
    for (size_t i = 0; i < n; ++i) {
      left[i] += other.left[i] * gain;
      right[i] += other.right[i] * gain;
    }
  }
};

// Constant-power pan gains for `pan` in [-1 (left), 1 (right)].
struct PanGains {
  float left, right;
};
inline PanGains Pan(float pan) {
  const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
  return {static_cast<float>(std::cos(angle)), static_cast<float>(std::sin(angle))};
}

inline long SecondsToFrame(double seconds) {
  return std::lround(seconds * kSampleRate);
}

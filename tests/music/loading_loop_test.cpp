// The loading loop: its length, and its seam, which must wrap without a gap or a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "show_listener.h"

namespace {

const StereoBuffer& Loop() {
  static const StereoBuffer audio = DecodedFile("loading.mp3");
  return audio;
}

double Rms(const StereoBuffer& audio, size_t first, size_t count) {
  double sum = 0.0;
  for (size_t i = first; i < first + count; ++i) sum += audio.left[i] * audio.left[i] + audio.right[i] * audio.right[i];
  return std::sqrt(sum / (2.0 * static_cast<double>(count)));
}

}  // namespace

// Four bars at 80 beats a minute: 12 s, exactly 500 MP3 frames of 1152 samples, which a
// gapless decoder gives back to the sample.
TEST(LoadingLoop, LastsTwelveSeconds) {
  EXPECT_EQ(Loop().Frames(), 500u * 1152u);
  EXPECT_EQ(static_cast<double>(Loop().Frames()) / kSampleRate, 12.0);
}

TEST(LoadingLoop, WrapsWithoutAGapOrAClick) {
  const StereoBuffer& loop = Loop();
  const size_t n = loop.Frames();
  ASSERT_GT(n, 48000u);
  // No gap: the last and the first 20 ms both carry sound, not far below the loop's level.
  const size_t edge = 960;
  const double level = Rms(loop, 0, n);
  EXPECT_GT(Rms(loop, 0, edge), 0.1 * level);
  EXPECT_GT(Rms(loop, n - edge, edge), 0.1 * level);
  // No click: the step from the last sample to the first is no bigger than the loop's own
  // larger steps.
  std::vector<float> steps;
  for (size_t i = 1; i < n; ++i) {
    steps.push_back(std::max(std::abs(loop.left[i] - loop.left[i - 1]), std::abs(loop.right[i] - loop.right[i - 1])));
  }
  std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100), steps.end());
  const float large = steps[steps.size() * 99 / 100];
  EXPECT_LE(std::abs(loop.left[0] - loop.left[n - 1]), large);
  EXPECT_LE(std::abs(loop.right[0] - loop.right[n - 1]), large);
}

// The master's true-peak limiter, on signals whose peaks fall between samples.
#include "limiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "loudness.h"

namespace {

// A sine at a quarter of the sample rate, sampled 45 degrees off its crests: every sample
// reads 0.707 of the amplitude while the waveform between them reaches the full amplitude.
StereoBuffer QuarterRateSine(float amplitude, size_t frames) {
  StereoBuffer audio(frames);
  for (size_t i = 0; i < frames; ++i) {
    audio.left[i] = audio.right[i] =
        amplitude * static_cast<float>(std::sin(std::numbers::pi / 2 * static_cast<double>(i) + std::numbers::pi / 4));
  }
  return audio;
}

float SamplePeak(const StereoBuffer& audio) {
  float peak = 0.0f;
  for (size_t i = 0; i < audio.Frames(); ++i)
    peak = std::max({peak, std::abs(audio.left[i]), std::abs(audio.right[i])});
  return peak;
}

}  // namespace

TEST(TruePeakLimiter, HoldsPeaksBetweenSamplesAtTheCeiling) {
  StereoBuffer audio = QuarterRateSine(1.0f, kSampleRate);
  ASSERT_LT(SamplePeak(audio), 0.71f);  // sample peaks alone would see no over
  LimitTruePeak(audio, 0.5f);
  EXPECT_LE(TruePeakDb(audio), 20.0 * std::log10(0.5) + 0.2);  // the meter reads this tone 0.1 dB high
  EXPECT_GT(TruePeakDb(audio), 20.0 * std::log10(0.5) - 0.5);  // limited, not squashed
}

TEST(TruePeakLimiter, RampsIntoASuddenPeakAndLeavesQuietSoundAlone) {
  // Quiet sound, then one loud burst halfway.
  StereoBuffer audio = QuarterRateSine(0.1f, 2 * kSampleRate);
  const size_t burst = kSampleRate / 2;
  for (size_t i = burst; i < burst + 48; ++i) audio.left[i] *= 12.0f;
  const StereoBuffer original = audio;
  LimitTruePeak(audio, 0.5f);
  const std::vector<float> peaks = InterpolatedPeaks(audio);
  EXPECT_LE(*std::max_element(peaks.begin(), peaks.end()), 0.5f * 1.01f);
  EXPECT_FLOAT_EQ(audio.left[1000], original.left[1000]);
  EXPECT_NEAR(audio.left[2 * kSampleRate - 10], original.left[2 * kSampleRate - 10], 1e-5f);  // recovered
  // The gain glides down before the burst instead of stepping at it.
  for (size_t i = burst - 200; i < burst; ++i) {
    EXPECT_LE(std::abs(audio.right[i] / original.right[i] - audio.right[i - 1] / original.right[i - 1]), 0.02f)
        << "frame " << i;
  }
}

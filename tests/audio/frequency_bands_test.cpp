// The spectrum's scale and shape on windows made in memory.
#include <gtest/gtest.h>
#include <platform/frequency_bands.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> StereoSine(int bin, double left, double right) {
  std::vector<int16_t> frames(2 * kSpectrumWindowFrames);
  for (int n = 0; n < kSpectrumWindowFrames; ++n) {
    const double phase = std::sin(2.0 * std::numbers::pi * bin * n / kSpectrumWindowFrames);
    frames[2 * n] = static_cast<int16_t>(std::lround(32767.0 * left * phase));
    frames[2 * n + 1] = static_cast<int16_t>(std::lround(32767.0 * right * phase));
  }
  return frames;
}

std::vector<float> Spectrum(const std::vector<int16_t>& frames) {
  std::vector<float> out(kSpectrumBins, -1.0f);
  ComputeSpectrum512(frames.data(), out.data());
  return out;
}

struct SineCase {
  int bin;
  double left, right;
  float expected;  // in `bin`
};

class SpectrumOfSine : public testing::TestWithParam<SineCase> {};

TEST_P(SpectrumOfSine, ReadsItsAmplitudeInItsBinAndHalfOfItInTheNeighbours) {
  const SineCase c = GetParam();
  const std::vector<float> out = Spectrum(StereoSine(c.bin, c.left, c.right));
  // The Hann window spreads a centred sine over exactly three bins (in bin 0 the sine's
  // positive and negative frequencies cancel).
  for (int k = 0; k < kSpectrumBins; ++k) {
    const bool neighbour = std::abs(k - c.bin) == 1 && k > 0;
    const float expected = k == c.bin ? c.expected : neighbour ? c.expected / 2 : 0.0f;
    EXPECT_NEAR(out[k], expected, 1e-3) << "bin " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Bins, SpectrumOfSine,
                         testing::Values(SineCase{8, 1.0, 1.0, 1.0f}, SineCase{8, 0.5, 0.5, 0.5f},
                                         SineCase{1, 0.5, 0.5, 0.5f}, SineCase{31, 0.25, 0.25, 0.25f},
                                         SineCase{90, 1.0, 1.0, 1.0f}, SineCase{254, 1.0, 1.0, 1.0f},
                                         // The sides are averaged: one side alone reads half.
                                         SineCase{8, 1.0, 0.0, 0.5f}, SineCase{8, 0.0, 1.0, 0.5f}),
                         // "Bin8_Left100_Right50": the bin and each side's amplitude in percent.
                         [](const testing::TestParamInfo<SineCase>& info) {
                           return "Bin" + std::to_string(info.param.bin) + "_Left" +
                                  std::to_string(std::lround(info.param.left * 100)) + "_Right" +
                                  std::to_string(std::lround(info.param.right * 100));
                         });

TEST(Spectrum, SilenceAndOppositeSidesReadZero) {
  for (const std::vector<int16_t>& frames :
       {std::vector<int16_t>(2 * kSpectrumWindowFrames, 0), StereoSine(8, 1.0, -1.0)}) {
    for (float value : Spectrum(frames)) EXPECT_EQ(value, 0.0f);
  }
}

}  // namespace

// The show's content against its weakest seconds: at each, a still of the real program must
// not be one flat colour. A frame counts as flat when 85 % or more of its pixels lie within
// 12/255 (in every channel) of its median colour: a white screen with a small card, a bare
// sky, a picture washed out by fog. The stills are -start runs, one program each, all at once.
//
// Not checked, on purpose: 0 and 1 s, while the panel fades in from the white back buffer.
// The opening is checked from 6 s: before it the title card and the mascot are all the scene
// draws, and at the scene's own scale the card covers a tenth of the view.
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdlib.h>
#include <still_runs.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct WeakSecond {
  int second;
  const char* what;
};

const WeakSecond kWeakSeconds[] = {
    {6, "the first title card in the white opening"},
    {30, "the sculpture in white fog, the orbit at its farthest"},
    {33, "the sculpture in white fog, the orbit at its farthest again"},
    {100, "the island caption fading in"},
    {104, "the island caption over the sea"},
    {175, "the head coming down through the clouds"},
    {180, "the head coming down below the clouds"},
    {205, "the greeting plate as the sky starts to darken"},
    {215, "the greeting plate under the darkening sky"},
    {225, "the greeting plate under the nearly black sky"},
};

constexpr int kNear = 12;            // of 255, in every channel
constexpr double kFlatShare = 0.85;  // a frame this much one colour is flat

// The share of the picture's pixels near its median colour, or -1 if it will not load.
double ShareNearMedian(const std::string& path) {
  int width = 0, height = 0;
  unsigned char* data = stbi_load(path.c_str(), &width, &height, nullptr, 3);
  if (!data) return -1;
  const size_t pixels = size_t(width) * height;
  std::array<int, 3> median{};
  for (int channel = 0; channel < 3; ++channel) {
    std::vector<unsigned char> values(pixels);
    for (size_t i = 0; i < pixels; ++i) values[i] = data[i * 3 + channel];
    std::nth_element(values.begin(), values.begin() + pixels / 2, values.end());
    median[channel] = values[pixels / 2];
  }
  size_t near = 0;
  for (size_t i = 0; i < pixels; ++i) {
    bool close = true;
    for (int channel = 0; channel < 3; ++channel)
      close = close && std::abs(data[i * 3 + channel] - median[channel]) <= kNear;
    near += close;
  }
  stbi_image_free(data);
  return double(near) / pixels;
}

}  // namespace

TEST(ContentStills, NoWeakSecondIsOneFlatColour) {
  char name[] = "/tmp/quellbright-content-stills-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string folder = name;
  std::vector<ProgramRun> runs;
  for (const WeakSecond& weak : kWeakSeconds) {
    const std::string second = std::to_string(weak.second);
    runs.push_back({second, "-start:" + second + " -screenshots:" + second, folder});
  }
  const std::vector<int> exitCodes = RunAllAtOnce(QB_PROGRAM, folder, runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    const WeakSecond& weak = kWeakSeconds[i];
    SCOPED_TRACE(testing::Message() << weak.second << " s, " << weak.what);
    EXPECT_EQ(exitCodes[i], 0);
    const double share = ShareNearMedian(folder + "/shot-" + std::to_string(weak.second) + ".png");
    ASSERT_GE(share, 0) << "no still";
    EXPECT_LT(share, kFlatShare) << "the frame is one flat colour";
  }
  std::filesystem::remove_all(folder);
}

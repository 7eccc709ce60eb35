// Pixels of the real show: one still per scene, each checked for the colours its scene
// draws with (white fog, the dark echo sky, the island's blue-lilac sky, the black behind
// the fire...), with margins wide enough that the effect files' look may change; and
// one still drawn plain and with -antialias:4, whose silhouettes differ. The runs go in
// parallel, one program per still, in a fresh folder.
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Pixel {
  int r, g, b;
};

class Still {
 public:
  explicit Still(const std::string& path) {
    unsigned char* data = stbi_load(path.c_str(), &width_, &height_, nullptr, 3);
    if (data) pixels_.assign(data, data + size_t(width_) * height_ * 3);
    stbi_image_free(data);
  }
  bool Loaded() const { return !pixels_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  Pixel At(int x, int y) const {
    const unsigned char* p = &pixels_[(size_t(y) * width_ + x) * 3];
    return {p[0], p[1], p[2]};
  }
  // The share of pixels, sampled on a grid, that satisfy the test.
  double Share(const std::function<bool(Pixel)>& test) const {
    int hits = 0, samples = 0;
    for (int y = 0; y < height_; y += 4)
      for (int x = 0; x < width_; x += 4, ++samples) hits += test(At(x, y)) ? 1 : 0;
    return double(hits) / samples;
  }
  // How many different colours the sampled grid holds: a blank or flat frame has a few.
  size_t Colours() const {
    std::set<int> colours;
    for (int y = 0; y < height_; y += 2)
      for (int x = 0; x < width_; x += 2) {
        const Pixel p = At(x, y);
        colours.insert(p.r << 16 | p.g << 8 | p.b);
      }
    return colours.size();
  }
  Pixel Mean() const {
    long sum[3] = {0, 0, 0};
    for (size_t i = 0; i < pixels_.size(); ++i) sum[i % 3] += pixels_[i];
    const long n = long(pixels_.size() / 3);
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
  }

 private:
  int width_ = 0, height_ = 0;
  std::vector<unsigned char> pixels_;
};

bool Black(Pixel p) {
  return p.r < 25 && p.g < 25 && p.b < 25;
}
bool NearWhite(Pixel p) {
  return p.r > 200 && p.g > 200 && p.b > 200;
}
// The island sky 0xCCCCFF as the panel shows it: red and green equal, blue well above.
bool LilacSky(Pixel p) {
  return std::abs(p.r - p.g) <= 6 && p.b > p.r + 25 && p.r > 120;
}
// The echo scenes' dark blue backdrop sky.
bool NightSky(Pixel p) {
  return p.r < 70 && p.g < 70 && p.b > p.r + 30;
}

struct SceneStill {
  const char* scene;
  int second;
  std::function<void(const Still&)> check;
};

const std::vector<SceneStill>& Stills() {
  static const std::vector<SceneStill> stills = {
      {"0 titles", 20,
       [](const Still& s) {
         EXPECT_GT(s.Share(NearWhite), 0.8);
         EXPECT_GT(s.Share([](Pixel p) { return !NearWhite(p); }), 0.001);  // a title card shows
       }},
      {"0 orbit in white fog", 35,
       [](const Still& s) {
         EXPECT_GT(s.Share(NearWhite), 0.7);
         EXPECT_GT(s.Share([](Pixel p) { return p.g < 200; }), 0.01);  // the spinning sculpture
       }},
      {"0 ring tunnel", 50,
       [](const Still& s) {
         EXPECT_GT(s.Share(NearWhite), 0.35);
         EXPECT_GT(s.Share([](Pixel p) { return p.r < 200 || p.g < 200; }), 0.1);  // the rings
       }},
      {"13 sphere layers", 64,
       [](const Still& s) {
         const Pixel mean = s.Mean();
         EXPECT_GT(mean.b, mean.r + 60);
         EXPECT_LT(s.Share(NearWhite), 0.05);
       }},
      {"15 or 16, first window", 80, [](const Still& s) { EXPECT_GT(s.Share(NightSky), 0.15); }},
      {"15 or 16, first window", 90, [](const Still& s) { EXPECT_GT(s.Share(NightSky), 0.15); }},
      {"1 island", 110,
       [](const Still& s) {
         EXPECT_GT(s.Share(LilacSky), 0.1);
         EXPECT_GT(s.Share([](Pixel p) { return p.g > p.r + 30 && p.b > p.r + 30; }), 0.1);  // the sea
       }},
      {"17 head in the column", 140,
       [](const Still& s) {
         const Pixel mean = s.Mean();
         EXPECT_GT(mean.r, mean.g + 60);
       }},
      {"15 or 16, second window", 163, [](const Still& s) { EXPECT_GT(s.Share(NightSky), 0.15); }},
      {"18 lift-off", 200, [](const Still& s) { EXPECT_GT(s.Share(LilacSky), 0.3); }},
      {"18 under the darkening sky", 215,
       [](const Still& s) { EXPECT_GT(s.Share([](Pixel p) { return p.b > p.r + 40 && p.r > 60; }), 0.4); }},
      {"14 fire and logo spheres", 232,
       [](const Still& s) {
         EXPECT_GT(s.Share(Black), 0.2);
         EXPECT_GT(s.Share([](Pixel p) { return p.r > 200 && p.g > 60 && p.b < p.g; }), 0.1);  // fire
       }},
      {"0 closing roll over the tunnel", 250,
       [](const Still& s) {
         EXPECT_GT(s.Share(NearWhite), 0.6);
         EXPECT_GT(s.Share([](Pixel p) { return p.b > p.g + 60; }), 0.02);  // the credits' lettering
       }},
  };
  return stills;
}

// Starts one program that writes the still of `second` into `folder` (shot-SECOND.png),
// with any further switches; its exit code comes with the future.
std::future<int> TakeStill(const std::string& folder, int second, const std::string& switches = "") {
  const std::string at = std::to_string(second);
  const std::string command = "cd '" + folder + "' && '" QB_PROGRAM "' -start:" + at + " -screenshots:" + at +
                              " -screenshotdir:'" + folder + "' -automation " + switches + " > run-" + at + ".log 2>&1";
  return std::async(std::launch::async, [command] { return std::system(command.c_str()); });
}

// Takes every still at once, one program each, in a fresh folder; the exit codes by second.
std::map<int, int> TakeStills(const std::string& folder) {
  std::vector<std::future<int>> runs;
  for (const SceneStill& still : Stills()) runs.push_back(TakeStill(folder, still.second));
  std::map<int, int> exitCodes;
  for (size_t i = 0; i < runs.size(); ++i) exitCodes[Stills()[i].second] = runs[i].get();
  return exitCodes;
}

std::string MakeFolder() {
  char folderName[] = "/tmp/quellbright-stills-XXXXXX";
  return mkdtemp(folderName) ? folderName : "";
}

// Hard steps along rows from `top` down: a rise or fall of brightness of more than 96
// across three neighbouring pixels, more than 85 % of it between two of them. A
// silhouette drawn with one sample a pixel is such a step; a smoothed one passes through
// an intermediate pixel.
int HardSteps(const Still& s, int top) {
  auto brightness = [&](int x, int y) {
    const Pixel p = s.At(x, y);
    return (3 * p.r + 6 * p.g + p.b) / 10;
  };
  int steps = 0;
  for (int y = top; y < s.Height(); ++y)
    for (int x = 1; x + 1 < s.Width(); ++x) {
      const int a = brightness(x - 1, y), b = brightness(x, y), c = brightness(x + 1, y);
      const int rise = c - a;
      if (std::abs(rise) <= 96 || (b - a) * rise < 0 || (c - b) * rise < 0) continue;
      if (std::max(std::abs(b - a), std::abs(c - b)) * 100 > 85 * std::abs(rise)) ++steps;
    }
  return steps;
}

}  // namespace

// One test, so CTest starts the programs once.
TEST(Stills, EverySceneShowsItsColours) {
  const std::string folder = MakeFolder();
  ASSERT_FALSE(folder.empty());
  std::map<int, int> exitCodes = TakeStills(folder);
  for (const SceneStill& still : Stills()) {
    SCOPED_TRACE(testing::Message() << "scene " << still.scene << " at " << still.second << " s");
    EXPECT_EQ(exitCodes[still.second], 0);
    const Still image(folder + "/shot-" + std::to_string(still.second) + ".png");
    ASSERT_TRUE(image.Loaded());
    EXPECT_EQ(image.Width(), 1024);
    EXPECT_EQ(image.Height(), 768);
    EXPECT_GT(image.Colours(), 100u);
    still.check(image);
  }
  std::filesystem::remove_all(folder);
}

// At 236 s the pyramids stand on the fire floor below the horizon (from row 300 down):
// drawn plain, their silhouettes are hard steps; with four samples a pixel most of
// those steps pass through an intermediate colour.
TEST(Stills, AntialiasingSmoothsThePyramidsSilhouettes) {
  const std::string plainFolder = MakeFolder(), smoothFolder = MakeFolder();
  ASSERT_FALSE(plainFolder.empty() || smoothFolder.empty());
  std::future<int> plainRun = TakeStill(plainFolder, 236), smoothRun = TakeStill(smoothFolder, 236, "-antialias:4");
  ASSERT_EQ(plainRun.get(), 0);
  ASSERT_EQ(smoothRun.get(), 0);
  const Still plain(plainFolder + "/shot-236.png"), smooth(smoothFolder + "/shot-236.png");
  ASSERT_TRUE(plain.Loaded() && smooth.Loaded());
  const int plainSteps = HardSteps(plain, 300), smoothSteps = HardSteps(smooth, 300);
  EXPECT_GT(plainSteps, 60);
  EXPECT_LT(smoothSteps * 2, plainSteps) << smoothSteps << " hard steps smoothed, " << plainSteps << " plain";
  std::filesystem::remove_all(plainFolder);
  std::filesystem::remove_all(smoothFolder);
}

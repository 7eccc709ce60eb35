// Pixels of the real show: one still per scene, each checked for the colours its scene
// draws with (white fog, the dark echo sky, the island's blue-lilac sky, the black behind
// the fire...), with margins wide enough that the effect files' look may change, and for
// its main subject: the figure in 15 and 16, the head and its column in 17, the flame in
// 18, the spheres in 13 and 14, the island in 1. A subject is found by where it stands and
// how it stands out from the background beside it (or in front of it), not by its colours,
// so the pictures may be repainted; each check fails with its draw removed. Then a full
// run's stills against -start runs' stills, and one still drawn plain and with
// -antialias:4, whose silhouettes differ. The runs go in parallel, one program per still,
// in a fresh folder.
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdlib.h>
#include <still_runs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

struct Pixel {
  int r, g, b;
};

// A part of the frame, in fractions of its width and height from the top left.
struct Box {
  double left, top, right, bottom;
};

int Distance(Pixel a, Pixel b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class Still {
 public:
  explicit Still(const std::string& path) {
    unsigned char* data = stbi_load(path.c_str(), &width_, &height_, nullptr, 3);
    if (data) pixels_.assign(data, data + size_t(width_) * height_ * 3);
    stbi_image_free(data);
  }
  bool Loaded() const { return !pixels_.empty(); }
  bool SamePixels(const Still& other) const {
    return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
  }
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
  Pixel Mean() const { return MeanIn({0, 0, 1, 1}); }
  // The share of the box's pixels, on a grid of every other pixel, that satisfy the test.
  double ShareIn(const Box& box, const std::function<bool(Pixel)>& test) const {
    int hits = 0, samples = 0;
    ForEachIn(box, [&](Pixel p) { hits += test(p) ? 1 : 0, ++samples; });
    return samples ? double(hits) / samples : 0;
  }
  Pixel MeanIn(const Box& box) const {
    long sum[3] = {0, 0, 0}, n = 0;
    ForEachIn(box, [&](Pixel p) { sum[0] += p.r, sum[1] += p.g, sum[2] += p.b, ++n; });
    if (n == 0) return {0, 0, 0};
    return {int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)};
  }
  // How much of `subject` stands out from the background in `beside`: the share of its
  // pixels further than `distance` (the sum of the three channels' differences) from the
  // background's mean colour. With the subject gone, the background shows through and the
  // share falls.
  double StandsOut(const Box& subject, const Box& beside, int distance) const {
    const Pixel background = MeanIn(beside);
    return ShareIn(subject, [&](Pixel p) { return Distance(p, background) > distance; });
  }

 private:
  void ForEachIn(const Box& box, const std::function<void(Pixel)>& visit) const {
    for (int y = int(box.top * height_); y < int(box.bottom * height_); y += 2)
      for (int x = int(box.left * width_); x < int(box.right * width_); x += 2) visit(At(x, y));
  }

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

// Scenes 15 and 16: the night sky behind, and the figure, lit up by its echo panels, in
// `figure` at the middle of the frame, against the backdrop just left of it (same rows).
std::function<void(const Still&)> EchoScene(Box figure) {
  return [figure](const Still& s) {
    EXPECT_GT(s.Share(NightSky), 0.15);
    EXPECT_GT(s.StandsOut(figure, {0.30, figure.top, 0.40, figure.bottom}, 150), 0.7) << "the figure";
  };
}

const std::vector<SceneStill>& SceneStills() {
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
         // The spheres fill the rim around the cards, where the white clear would show.
         EXPECT_LT(s.ShareIn({0, 0, 0.015, 1}, NearWhite), 0.5) << "the spheres, left";
         EXPECT_LT(s.ShareIn({0.985, 0, 1, 1}, NearWhite), 0.5) << "the spheres, right";
       }},
      {"15, first window", 80, EchoScene({0.46, 0.40, 0.54, 0.52})},
      {"16, first window", 90, EchoScene({0.45, 0.43, 0.55, 0.56})},
      {"1 island", 110,
       [](const Still& s) {
         EXPECT_GT(s.Share(LilacSky), 0.1);
         EXPECT_GT(s.Share([](Pixel p) { return p.g > p.r + 30 && p.b > p.r + 30; }), 0.1);  // the sea
         // The island right of the caption, against the sea in front of it.
         EXPECT_GT(s.StandsOut({0.50, 0.47, 0.70, 0.66}, {0.50, 0.74, 0.70, 0.84}, 60), 0.5) << "the island";
       }},
      {"17 head in the column", 140,
       [](const Still& s) {
         const Pixel mean = s.Mean();
         EXPECT_GT(mean.r, mean.g + 60);
         EXPECT_GT(s.StandsOut({0.42, 0.39, 0.55, 0.54}, {0.22, 0.39, 0.32, 0.54}, 150), 0.5) << "the head";
         // The column's upper half, a thin chain of small figures against the sky.
         EXPECT_GT(s.StandsOut({0.39, 0.0, 0.47, 0.32}, {0.25, 0.0, 0.33, 0.32}, 100), 0.05) << "the column";
       }},
      {"16, second window", 163, EchoScene({0.45, 0.42, 0.57, 0.60})},
      {"18 lift-off", 200,
       [](const Still& s) {
         EXPECT_GT(s.Share(LilacSky), 0.3);
         // The flame below the head, against the sky beside it.
         EXPECT_GT(s.StandsOut({0.44, 0.62, 0.56, 0.82}, {0.20, 0.62, 0.30, 0.82}, 100), 0.6) << "the flame";
       }},
      {"18 under the darkening sky", 215,
       [](const Still& s) {
         EXPECT_GT(s.Share([](Pixel p) { return p.b > p.r + 40 && p.r > 60; }), 0.4);
         EXPECT_GT(s.StandsOut({0.44, 0.62, 0.56, 0.82}, {0.20, 0.62, 0.30, 0.82}, 100), 0.6) << "the flame";
       }},
      {"14 fire and logo spheres", 232,
       [](const Still& s) {
         EXPECT_GT(s.Share(Black), 0.2);
         EXPECT_GT(s.Share([](Pixel p) { return p.r > 200 && p.g > 60 && p.b < p.g; }), 0.1);  // fire
         // The spheres' upper halves above the horizon, against the black beside them.
         EXPECT_GT(s.StandsOut({0.38, 0.37, 0.62, 0.44}, {0.10, 0.37, 0.30, 0.44}, 100), 0.4) << "the spheres";
       }},
      {"0 closing roll over the tunnel", 250,
       [](const Still& s) {
         EXPECT_GT(s.Share(NearWhite), 0.6);
         EXPECT_GT(s.Share([](Pixel p) { return p.b > p.g + 60; }), 0.02);  // the credits' lettering
       }},
  };
  return stills;
}

// The GL error guard's lines in a run's log.
std::vector<std::string> GlErrors(const std::string& folder, const ProgramRun& run) {
  std::vector<std::string> errors;
  std::ifstream log(folder + "/run-" + run.name + ".log");
  for (std::string line; std::getline(log, line);)
    if (line.starts_with("quellbright: OpenGL: ")) errors.push_back(line);
  return errors;
}

std::string StillPath(const std::string& folder, int second) {
  return folder + "/shot-" + std::to_string(second) + ".png";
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

class Stills : public testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/quellbright-stills-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    folder = name;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string folder;
};

}  // namespace

// One test for every scene, so CTest starts the programs once.
TEST_F(Stills, EverySceneShowsItsColours) {
  std::vector<ProgramRun> runs;
  for (const SceneStill& still : SceneStills()) {
    const std::string second = std::to_string(still.second);
    runs.push_back({second, "-start:" + second + " -screenshots:" + second, folder});
  }
  const std::vector<int> exitCodes = RunAllAtOnce(QB_PROGRAM, folder, runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    const SceneStill& still = SceneStills()[i];
    SCOPED_TRACE(testing::Message() << "scene " << still.scene << " at " << still.second << " s");
    EXPECT_EQ(exitCodes[i], 0);
    EXPECT_EQ(GlErrors(folder, runs[i]), std::vector<std::string>());
    const Still image(StillPath(folder, still.second));
    ASSERT_TRUE(image.Loaded());
    EXPECT_EQ(image.Width(), 1024);
    EXPECT_EQ(image.Height(), 768);
    EXPECT_GT(image.Colours(), 100u);
    still.check(image);
  }
}

// -start runs the logic of the frames before its second on the same constant frame time,
// drawing none of them, so the frame it draws there is the one a full run draws. A
// quarter-second step and a small back buffer keep the full run short.
TEST_F(Stills, AStartRunDrawsTheFramesAFullRunDraws) {
  const int kSeconds[] = {35, 64, 90, 140, 157};
  const std::string common = "-constantframetime:0.25 -width:512 -height:384";
  std::string all;
  for (int second : kSeconds) all += (all.empty() ? "" : ",") + std::to_string(second);
  std::vector<ProgramRun> runs = {{"full", common + " -screenshots:" + all, folder + "/full"}};
  for (int second : kSeconds) {
    const std::string text = std::to_string(second);
    runs.push_back({"start-" + text, common + " -start:" + text + " -screenshots:" + text, folder + "/start"});
  }
  std::filesystem::create_directories(folder + "/full");
  std::filesystem::create_directories(folder + "/start");
  const std::vector<int> exitCodes = RunAllAtOnce(QB_PROGRAM, folder, runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(exitCodes[i], 0) << runs[i].name;
    EXPECT_EQ(GlErrors(folder, runs[i]), std::vector<std::string>()) << runs[i].name;
  }
  for (int second : kSeconds) {
    const Still full(StillPath(folder + "/full", second)), started(StillPath(folder + "/start", second));
    ASSERT_TRUE(full.Loaded() && started.Loaded()) << second << " s";
    EXPECT_EQ(full.Width(), 512);
    EXPECT_TRUE(full.SamePixels(started)) << "the -start:" << second << " still differs from the full run's";
  }
}

// At 236 s the pyramids stand on the fire floor below the horizon (from row 300 down):
// drawn plain, their silhouettes are hard steps; with four samples a pixel most of
// those steps pass through an intermediate colour.
TEST_F(Stills, AntialiasingSmoothsThePyramidsSilhouettes) {
  std::filesystem::create_directories(folder + "/plain");
  std::filesystem::create_directories(folder + "/smooth");
  const std::vector<ProgramRun> runs = {{"plain", "-start:236 -screenshots:236", folder + "/plain"},
                                        {"smooth", "-start:236 -screenshots:236 -antialias:4", folder + "/smooth"}};
  const std::vector<int> exitCodes = RunAllAtOnce(QB_PROGRAM, folder, runs);
  ASSERT_EQ(exitCodes[0], 0);
  ASSERT_EQ(exitCodes[1], 0);
  for (const ProgramRun& run : runs) EXPECT_EQ(GlErrors(folder, run), std::vector<std::string>()) << run.name;
  const Still plain(StillPath(folder + "/plain", 236)), smooth(StillPath(folder + "/smooth", 236));
  ASSERT_TRUE(plain.Loaded() && smooth.Loaded());
  const int plainSteps = HardSteps(plain, 300), smoothSteps = HardSteps(smooth, 300);
  EXPECT_GT(plainSteps, 60);
  EXPECT_LT(smoothSteps * 2, plainSteps) << smoothSteps << " hard steps smoothed, " << plainSteps << " plain";
}

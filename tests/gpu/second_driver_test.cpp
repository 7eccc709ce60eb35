// The show on a second GL implementation: Mesa's softpipe, a rasteriser written apart from
// llvmpipe, draws one still of each scene, and each must stay within 38 dB PSNR of
// llvmpipe's still of the same frame. Two rasterisers differ by a few levels on filtered
// and antialiased edges; a draw that one driver drops, a blend or a shader it reads
// otherwise, moves far more than that. All runs are -start runs at 320x240, the sixteen
// at once; each must exit 0 with no GL error. A first case checks that GALLIUM_DRIVER
// really gives softpipe here, so that a missing driver fails instead of comparing
// llvmpipe with itself.
#define STB_IMAGE_IMPLEMENTATION
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stdlib.h>
#include <still_runs.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gl_test_context.h"

namespace {

struct SceneSecond {
  const char* scene;
  int second;
};

// The README's still of each scene.
constexpr SceneSecond kScenes[] = {{"0", 50},  {"13", 64},  {"15", 157}, {"16", 90},
                                   {"1", 110}, {"17", 140}, {"18", 215}, {"14", 232}};
constexpr double kMinimumPsnr = 38;
constexpr const char* kDrivers[] = {"llvmpipe", "softpipe"};

// RGB bytes of a PNG, empty when it cannot be read.
std::vector<unsigned char> Rgb(const std::string& path) {
  int width = 0, height = 0;
  unsigned char* data = stbi_load(path.c_str(), &width, &height, nullptr, 3);
  std::vector<unsigned char> pixels;
  if (data) pixels.assign(data, data + size_t(width) * height * 3);
  stbi_image_free(data);
  return pixels;
}

// Peak signal to noise over all channels of two pictures of the same size; infinite
// when they are equal.
double Psnr(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += double(a[i] - b[i]) * double(a[i] - b[i]);
  const double mse = sum / double(a.size());
  return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

std::vector<std::string> GlErrors(const std::string& log) {
  std::vector<std::string> errors;
  std::ifstream file(log);
  for (std::string line; std::getline(file, line);)
    if (line.starts_with("quellbright: OpenGL: ")) errors.push_back(line);
  return errors;
}

}  // namespace

TEST(SecondDriver, GalliumDriverSoftpipeGivesSoftpipe) {
  setenv("GALLIUM_DRIVER", "softpipe", 1);
  {
    GlTestContext context(8, 8);
    ASSERT_NE(context.Device(), nullptr) << context.Error();
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    EXPECT_NE(std::string(renderer ? renderer : "").find("softpipe"), std::string::npos) << renderer;
  }
  unsetenv("GALLIUM_DRIVER");
}

// One test for every scene, so CTest starts the programs once.
TEST(SecondDriver, SoftpipeDrawsEverySceneAsLlvmpipeDoes) {
  char name[] = "/tmp/quellbright-drivers-XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string folder = name;
  std::vector<ProgramRun> runs;
  for (const char* driver : kDrivers) {
    std::filesystem::create_directories(folder + "/" + driver);
    for (const SceneSecond& scene : kScenes) {
      const std::string second = std::to_string(scene.second);
      runs.push_back({std::string(driver) + "-" + second,
                      "-width:320 -height:240 -start:" + second + " -screenshots:" + second, folder + "/" + driver,
                      std::string("GALLIUM_DRIVER=") + driver + " LP_NUM_THREADS=2"});
    }
  }
  const std::vector<int> exitCodes = RunAllAtOnce(QB_PROGRAM, folder, runs);
  for (size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(exitCodes[i], 0) << runs[i].name;
    EXPECT_EQ(GlErrors(folder + "/run-" + runs[i].name + ".log"), std::vector<std::string>()) << runs[i].name;
  }
  for (const SceneSecond& scene : kScenes) {
    SCOPED_TRACE(testing::Message() << "scene " << scene.scene << " at " << scene.second << " s");
    const std::string still = "/shot-" + std::to_string(scene.second) + ".png";
    const std::vector<unsigned char> reference = Rgb(folder + "/llvmpipe" + still),
                                     other = Rgb(folder + "/softpipe" + still);
    ASSERT_FALSE(reference.empty());
    ASSERT_EQ(other.size(), reference.size());
    EXPECT_GE(Psnr(reference, other), kMinimumPsnr);
  }
  std::filesystem::remove_all(folder);
}

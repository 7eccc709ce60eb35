// The real program on 62 to 66 s of the show, where the sphere layers' beats flash over
// much of the screen: captured losslessly at a small size, as made and with -calm, and
// judged frame by frame by the flash analyser. As made the stretch fails the rule; with
// -calm it passes. Each case runs in a folder of its own.
#include <gtest/gtest.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content_tree.h"
#include "flash_analysis.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = QB_PROGRAM;
constexpr int kWidth = 256, kHeight = 192, kFps = 60;
constexpr double kFrom = 62, kTo = 66;

struct StretchCase {
  const char* name;
  std::vector<std::string> switches;
  bool fails;
};

void PrintTo(const StretchCase& c, std::ostream* out) {
  *out << c.name;
}

const StretchCase kCases[] = {
    {"as_made", {}, true},
    {"calm", {"-calm"}, false},
};

// The video's frames judged in order; `frames` counts them.
std::vector<FlashReading> JudgedFrames(const fs::path& video, int& frames) {
  std::vector<FlashReading> readings;
  FlashAnalysis analysis(kWidth, kHeight, kFps, kFrom);
  const std::string command = "ffmpeg -v error -i '" + video.string() + "' -map 0:v -f rawvideo -pix_fmt rgb24 -";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return readings;
  std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 3);
  while (fread(frame.data(), 1, frame.size(), pipe) == frame.size())
    readings.push_back(analysis.AddFrame(frame.data()));
  pclose(pipe);
  frames = int(readings.size());
  return readings;
}

class ShowStretch : public testing::TestWithParam<StretchCase> {};

TEST_P(ShowStretch, IsJudgedByTheThreeFlashRule) {
  ShowFolder folder(kProgram, std::string("calm-") + GetParam().name);
  const fs::path video = folder.Path() / "stretch.mkv";
  std::vector<std::string> switches = {"-start:62",
                                       "-end:66",
                                       "-width:" + std::to_string(kWidth),
                                       "-height:" + std::to_string(kHeight),
                                       "-capture:" + video.string(),
                                       "-lossless",
                                       "-noaudio",
                                       "-automation"};
  switches.insert(switches.end(), GetParam().switches.begin(), GetParam().switches.end());
  std::vector<EnvironmentChange> environment = HeadlessEnvironment();
  environment.push_back({"LP_NUM_THREADS", "2"});
  const ProgramOutcome outcome = RunProgram(folder.Program(), folder.Path(), switches, environment, 600);
  ASSERT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
  EXPECT_TRUE(outcome.GlErrors().empty()) << outcome.Describe();
  EXPECT_TRUE(outcome.StrayLines().empty()) << outcome.Describe();

  int frames = 0;
  int failing = 0, worst = 0;
  for (const FlashReading& reading : JudgedFrames(video, frames)) {
    failing += reading.Fails();
    worst = std::max({worst, reading.generalChanges, reading.redChanges});
  }
  EXPECT_EQ(frames, int((kTo - kFrom) * kFps));
  EXPECT_EQ(failing > 0, GetParam().fails) << failing << " frames over the limit, at most " << worst << " changes";
}

INSTANTIATE_TEST_SUITE_P(Calm, ShowStretch, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StretchCase>& info) { return std::string(info.param.name); });

}  // namespace

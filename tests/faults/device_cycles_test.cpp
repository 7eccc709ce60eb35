// Device cycles and Escape on the real program, headless, through -inject: Alt+Enter pressed
// twenty times across loading and the show, the device re-created while loading and while
// the show plays, and Escape at every phase. Each run must end with exit code 0 and say
// nothing its plain twin does not, and resets and re-creations, while loading or during the
// show, must leave every still as it was (a re-created device loads the assets again at the
// start of the next frame, so no frame of the show is lost).
// Leaks and freed audio are checked where these tests run under the sanitizers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_tree.h"
#include "program_run.h"
#include "still_pixels.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = QB_PROGRAM;
constexpr int kTimeoutSeconds = 600;
constexpr int kLoadingFrames = 41;    // the loader's frames before the show's first
constexpr int kLastShowSecond = 272;  // at one frame a second, the show's last frame
const std::vector<std::string> kStills = {"loading20", "30", "40"};

std::string Join(const std::vector<std::string>& items, const std::string& prefix = "") {
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ",") + prefix + item;
  return list;
}

// Runs the show on 0.1 s frames to its last still, in a folder of its own.
struct StillsRun {
  explicit StillsRun(const std::vector<std::string>& injected) : folder(kProgram, "cycles") {
    std::vector<std::string> switches = {"-automation",
                                         "-width:320",
                                         "-height:240",
                                         "-constantframetime:0.1",
                                         "-screenshots:" + Join(kStills),
                                         "-screenshotdir:" + folder.Path().string()};
    if (!injected.empty()) switches.push_back("-inject:" + Join(injected));
    outcome = RunProgram(folder.Program(), folder.Path(), switches, HeadlessEnvironment(), kTimeoutSeconds);
  }
  std::vector<unsigned char> Still(const std::string& item) const {
    return StillPixels(folder.Path() / ("shot-" + item + ".png"));
  }

  ShowFolder folder;
  ProgramOutcome outcome;
};

std::vector<std::string> Repeated(const std::string& event, int count, int firstFrame, int step) {
  std::vector<std::string> events;
  for (int i = 0; i < count; ++i) events.push_back(event + std::to_string(firstFrame + i * step));
  return events;
}

TEST(DeviceCycles, TwentyResetsAndThreeRecreationsWhileLoadingLeaveEveryStillAsItWas) {
  std::vector<std::string> events = Repeated("altenter", 20, 1, 19);  // frames 1 .. 362: loading and show
  for (const char* recreation : {"recreate0", "recreate3", "recreate30"}) events.push_back(recreation);
  const StillsRun plain({}), cycled(events);
  SCOPED_TRACE(cycled.outcome.Describe());
  ASSERT_TRUE(plain.outcome.ExitedWith(0)) << plain.outcome.Describe();
  EXPECT_TRUE(cycled.outcome.ExitedWith(0));
  EXPECT_EQ(cycled.outcome.stderrLines, plain.outcome.stderrLines);
  for (const std::string& still : kStills) {
    const std::vector<unsigned char> expected = plain.Still(still);
    ASSERT_FALSE(expected.empty()) << still;
    EXPECT_TRUE(cycled.Still(still) == expected) << "still " << still << " differs";
  }
}

TEST(DeviceCycles, TwoRecreationsDuringTheShowLeaveEveryStillAsItWas) {
  const StillsRun plain({}), recreated({"recreate100", "recreate250"});
  SCOPED_TRACE(recreated.outcome.Describe());
  ASSERT_TRUE(plain.outcome.ExitedWith(0)) << plain.outcome.Describe();
  EXPECT_TRUE(recreated.outcome.ExitedWith(0));
  EXPECT_EQ(recreated.outcome.stderrLines, plain.outcome.stderrLines);
  for (const std::string& still : kStills) {
    const std::vector<unsigned char> expected = plain.Still(still);
    ASSERT_FALSE(expected.empty()) << still;
    EXPECT_TRUE(recreated.Still(still) == expected) << "still " << still << " differs";
  }
}

struct EscapeCase {
  const char* phase;
  int frame;  // at one frame a second
};

const EscapeCase kEscapes[] = {
    {"first_loading_frame", 0},
    {"mid_loading", 20},
    {"scene_0", kLoadingFrames + 20},
    {"scene_13", kLoadingFrames + 64},
    {"scenes_15_16", kLoadingFrames + 80},
    {"scene_1", kLoadingFrames + 110},
    {"scene_17", kLoadingFrames + 140},
    {"scene_18", kLoadingFrames + 200},
    {"scene_14", kLoadingFrames + 232},
    {"closing_scene_0", kLoadingFrames + 250},
    {"last_frame", kLoadingFrames + kLastShowSecond - 1},
};

void PrintTo(const EscapeCase& c, std::ostream* out) {
  *out << c.phase;
}

class Escape : public testing::TestWithParam<EscapeCase> {};

TEST_P(Escape, EndsTheRunCleanly) {
  ShowFolder folder(kProgram, "escape");
  const std::vector<std::string> common = {"-automation", "-width:320", "-height:240", "-constantframetime:1"};
  std::vector<std::string> escaped = common, plain = common;
  escaped.push_back("-inject:escape" + std::to_string(GetParam().frame));
  plain.push_back("-quitafterframe:1");
  const ProgramOutcome outcome = RunProgram(folder.Program(), folder.Path(), escaped, HeadlessEnvironment(), 300);
  const ProgramOutcome reference = RunProgram(folder.Program(), folder.Path(), plain, HeadlessEnvironment(), 300);
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(0));
  EXPECT_EQ(outcome.stderrLines, reference.stderrLines);
}

INSTANTIATE_TEST_SUITE_P(Faults, Escape, testing::ValuesIn(kEscapes),
                         [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.phase); });

}  // namespace

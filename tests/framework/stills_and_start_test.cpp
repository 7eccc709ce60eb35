#include <DXUT.h>
#include <gtest/gtest.h>
#include <platform/player_hooks.h>
#include <stb_image.h>

#include <algorithm>
#include <filesystem>

#include "fake_direct3d.h"
#include "report_capture.h"
#include "scratch_folder.h"
#include "state/framework_state.h"
#include "test_program.h"

namespace fs = std::filesystem;

namespace {

// The program loads for three frames (0, 1, 2) and starts the show in the last of them,
// as the real one does: frame 3 is the show's first, at t = one step.
constexpr long kShowStartFrame = 2;

class ShowRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestProgram();
    TestProgram().render = [](long frame) {
      if (frame == kShowStartFrame) DXUTGetGlobalTimer()->Reset();
    };
  }
  void TearDown() override { ResetTestProgram(); }
  // The frame whose colour the still holds, or -1; `inverted`: the colour inverted, as
  // the fake -calm leaves it.
  long FrameInStill(const std::string& item, bool inverted = false) {
    int width = 0, height = 0, channels = 0;
    std::string path = (folder / ("shot-" + item + ".png")).string();
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (!pixels) return -1;
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    D3DCOLOR colour = D3DCOLOR_XRGB(pixels[0], pixels[1], pixels[2]) ^ (inverted ? 0x00ffffff : 0);
    stbi_image_free(pixels);
    for (long frame = 0; frame < 100; ++frame)
      if (FrameColour(frame) == colour) return frame;
    return -1;
  }
  std::wstring FolderSwitch() const { return L"-screenshotdir:" + folder.Path().wstring(); }

  ScratchFolder folder{"qb-stills"};
  ReportCapture reports;
};

TEST_F(ShowRun, StillsLandOnTheFramesAskedForAndTheRunEndsAfterTheLast) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-screenshots:loading1,0.1,0.04,0", FolderSwitch(),
                        L"-quitafterframe:50"}),
            0);
  EXPECT_EQ(FrameInStill("loading1"), 1);
  EXPECT_EQ(FrameInStill("0"), kShowStartFrame + 1);  // the show's first frame
  EXPECT_EQ(FrameInStill("0.04"), kShowStartFrame + 2);
  EXPECT_EQ(FrameInStill("0.1"), kShowStartFrame + 5);
  EXPECT_EQ(LogLinesStartingWith("render").size(), static_cast<size_t>(kShowStartFrame + 6));
  EXPECT_TRUE(reports.lines.empty());
}

// Stills asked for alone come fast: on -start's step the frames before each still run
// undrawn, the still's own frame is drawn, and each file written is said on stdout.
TEST_F(ShowRun, StillsAloneRunUndrawnFromStillToStillAndSayEachFileWritten) {
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram({L"-screenshots:loading1,0.1,0.2", FolderSwitch(), L"-quitafterframe:50"}), 0);
  const std::string said = testing::internal::GetCapturedStdout();
  // Loading frames 0..2 drawn (the way to the first still is known from frame 0's end on);
  // the show on 1/30 s: 1/30 and 2/30 undrawn, 3/30 drawn, 4/30 and 5/30 undrawn, 6/30
  // drawn, and the run ends with the last still.
  const std::vector<std::string> expected = {"suppress 0", "suppress 0", "suppress 1", "suppress 1",
                                             "suppress 0", "suppress 1", "suppress 1", "suppress 0"};
  EXPECT_EQ(LogLinesStartingWith("suppress"), expected);
  EXPECT_EQ(LogLinesStartingWith("render").size(), static_cast<size_t>(kShowStartFrame + 7));
  EXPECT_EQ(FrameInStill("loading1"), 1);
  EXPECT_EQ(FrameInStill("0.1"), kShowStartFrame + 3);
  EXPECT_EQ(FrameInStill("0.2"), kShowStartFrame + 6);
  const std::string folder = this->folder.Path().string();
  EXPECT_EQ(said, "wrote " + folder + "/shot-loading1.png\nwrote " + folder + "/shot-0.1.png\nwrote " + folder +
                      "/shot-0.2.png\n");
  EXPECT_TRUE(reports.lines.empty());
}

TEST_F(ShowRun, AStillTheRunNeverReachesIsReportedAndFailsTheRun) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-screenshots:loading0,99", FolderSwitch(), L"-quitafterframe:6"}),
            kExitFailure);
  EXPECT_EQ(FrameInStill("loading0"), 0);
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("shot-99.png"), std::string::npos);
}

TEST_F(ShowRun, StartRunsTheSkippedFramesUndrawnWithTheAudioClockFollowing) {
  RunProgram({L"-constantframetime:0.02", L"-start:0.1", L"-quitafterframe:10"});
  // Loading frames drawn, show frames at 0.02 .. 0.08 not, from 0.1 on drawn again (the
  // device is told once, at 0.1).
  const std::vector<std::string> suppression = LogLinesStartingWith("suppress");
  const std::vector<std::string> expected = {"suppress 0", "suppress 0", "suppress 0", "suppress 1",
                                             "suppress 1", "suppress 1", "suppress 1", "suppress 0"};
  EXPECT_EQ(suppression, expected);
  EXPECT_EQ(LogLinesStartingWith("Present").size(), 6u);
  EXPECT_EQ(LogLinesStartingWith("render").size(), 10u);
  EXPECT_EQ(World().audioAdvances, std::vector<double>(10, 0.02));
  EXPECT_TRUE(World().audioVirtualClock);
  EXPECT_TRUE(LogLinesStartingWith("calm").empty()) << "-calm is off by default";
}

// -calm's limiter takes every drawn frame, with the frame's step, before its still is
// taken and before it is presented; -start draws the second before its start too, for the
// limiter alone: those frames are neither shown nor taken as stills.
TEST_F(ShowRun, CalmLimitsEachDrawnFrameBeforeItsStillAndPresent) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.25", L"-start:1.5", L"-calm", L"-screenshots:1.5", FolderSwitch(),
                        L"-quitafterframe:9"}),
            0);
  // The frames of the lead are not taken: the still is the frame at 1.5 s.
  EXPECT_EQ(FrameInStill("1.5", true), kShowStartFrame + 6);
  std::vector<std::string> order;
  for (const std::string& line : World().log)
    if (line.starts_with("calm") || line.starts_with("Present")) order.push_back(line);
  // Three loading frames, the frame at 0.25 s undrawn, 0.5 to 1.25 s drawn for the limiter
  // alone, then 1.5 s.
  const std::vector<std::string> expected = {"calm 0.2500", "Present",     "calm 0.2500", "Present",
                                             "calm 0.2500", "Present",     "calm 0.2500", "calm 0.2500",
                                             "calm 0.2500", "calm 0.2500", "calm 0.2500", "Present"};
  EXPECT_EQ(order, expected);
  EXPECT_TRUE(reports.lines.empty());
}

TEST_F(ShowRun, ProfileRunsForwardProfilesTheFrameAtItsSecondAndEndsTheRun) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-profile:0.12,1", L"-quitafterframe:50"}), 0);
  // Loading frames 0..2, undrawn show frames at 0.02 and 0.04, three drawn before the profiled
  // frame (0.06 .. 0.1), then the frame at 0.12: its render and Present inside the profile, and
  // nothing after it.
  const std::vector<std::string> suppression = LogLinesStartingWith("suppress");
  EXPECT_EQ(std::count(suppression.begin(), suppression.end(), "suppress 1"), 2);
  EXPECT_EQ(LogLinesStartingWith("render").size(), 9u);
  EXPECT_EQ(LogLinesStartingWith("Present").size(), 7u);
  std::vector<std::string> lastFrame;
  for (const std::string& line : World().log)
    if (line.starts_with("profile") || line.starts_with("render") || line.starts_with("Present"))
      lastFrame.push_back(line.substr(0, line.find(' ')));
  lastFrame.erase(lastFrame.begin(), lastFrame.end() - 4);
  EXPECT_EQ(lastFrame, (std::vector<std::string>{"profile", "render", "Present", "profile"}));
  EXPECT_EQ(LogLinesStartingWith("profile"), (std::vector<std::string>{"profile begin", "profile end"}));
  EXPECT_TRUE(reports.lines.empty());
}

// Each drawing of the profiled frame comes from the state a -start run has there: the
// show starts over and runs undrawn to three frames before it, which are drawn, then the
// frame itself on the same time as the first drawing.
TEST_F(ShowRun, ProfileDrawsItsFrameAgainFromTheSameStateAsOftenAsAsked) {
  bool started = false;
  TestProgram().render = [&started](long) {
    if (!started) DXUTGetGlobalTimer()->Reset();
    started = true;
  };
  PlayerHooks hooks;
  hooks.restartShow = [&started] { started = false; };
  SetPlayerHooks(std::move(hooks));
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-profile:0.12,3", L"-quitafterframe:200"}), 0);
  EXPECT_TRUE(
      testing::internal::GetCapturedStdout().starts_with("Draws of the frame at 0.120 s of the show, drawn 3 times"));
  std::vector<std::string> profiled;  // the frame each profile began in
  const std::vector<std::string>& log = World().log;
  for (size_t i = 0; i + 1 < log.size(); ++i)
    if (log[i] == "profile begin")
      profiled.push_back(*std::find_if(log.begin() + long(i), log.end(),
                                       [](const std::string& line) { return line.starts_with("render"); }));
  EXPECT_EQ(profiled, std::vector<std::string>(3, "render t=0.120000 dt=0.020000"));
  EXPECT_EQ(LogLinesStartingWith("profile end").size(), 3u);
  // The show's first frame, then for each drawing the three frames before it and the
  // profiled one (a start over draws its first frame without showing it).
  EXPECT_EQ(LogLinesStartingWith("Present").size(), 1u + 3 * 4);
  EXPECT_TRUE(reports.lines.empty());
}

TEST_F(ShowRun, AProfileTheRunNeverReachesIsReportedAndFailsTheRun) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-profile:99", L"-quitafterframe:6"}), kExitFailure);
  EXPECT_TRUE(LogLinesStartingWith("profile").empty());
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("-profile:99"), std::string::npos);
}

// -start alone runs to its second on the default step, as a seek does, then plays on in
// real time with the sound on its device; with stills every frame keeps the step.
TEST_F(ShowRun, StartAloneRunsToItsSecondOnTheDefaultStepThenInRealTime) {
  RunProgram({L"-start:0.1", L"-quitafterframe:12"});
  const std::vector<std::string> moves = LogLinesStartingWith("move");
  ASSERT_EQ(moves.size(), 12u);
  EXPECT_EQ(moves[0], "move t=0.033333 dt=0.033333");
  EXPECT_EQ(moves[kShowStartFrame + 3], "move t=0.100000 dt=0.033333");  // the landing frame
  EXPECT_NE(moves.back().substr(moves.back().find("dt=")), "dt=0.033333");
  EXPECT_FALSE(World().audioVirtualClock);
}

TEST_F(ShowRun, StartWithStillsKeepsTheDefaultStepThroughout) {
  RunProgram({L"-start:0", L"-screenshots:0.2", FolderSwitch(), L"-quitafterframe:8"});
  for (const std::string& move : LogLinesStartingWith("move")) EXPECT_NE(move.find("dt=0.033333"), std::string::npos);
  EXPECT_TRUE(World().audioVirtualClock);
}

// -start:A -end:B draws [A, B): the frame that reaches B never runs, and the run ends
// cleanly there, so neighbouring stretches hold every frame once.
TEST_F(ShowRun, EndStopsTheRunBeforeTheFirstFrameThatReachesIt) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-start:0.04", L"-end:0.1", L"-quitafterframe:50"}), 0);
  EXPECT_EQ(LogLinesStartingWith("Present").size(), 6u);  // three loading frames, then 0.04, 0.06 and 0.08
  EXPECT_EQ(LogLinesStartingWith("render").back(), "render t=0.080000 dt=0.020000");
  EXPECT_TRUE(reports.lines.empty());
}

TEST_F(ShowRun, AnEndAtTheShowsLengthLeavesTheEndToTheShow) {
  EXPECT_EQ(RunProgram({L"-constantframetime:0.02", L"-end:271", L"-quitafterframe:8"}), 0);
  EXPECT_EQ(LogLinesStartingWith("render").size(), 8u);
}

}  // namespace

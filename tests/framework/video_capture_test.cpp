#include <DXUT.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "fake_direct3d.h"
#include "framework_state.h"
#include "report_capture.h"
#include "scratch_folder.h"
#include "test_program.h"

namespace fs = std::filesystem;

namespace {

class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTestProgram();
    TestProgram().render = [](long frame) {
      if (frame == 1) DXUTGetGlobalTimer()->Reset();
    };
    const char* path = getenv("PATH");
    savedPath = path ? path : "";
  }
  void TearDown() override {
    setenv("PATH", savedPath.c_str(), 1);
    ResetTestProgram();
  }
  std::wstring CaptureSwitch(const char* name) const { return L"-capture:" + (folder / name).wstring(); }
  bool Exists(const char* name) const { return fs::exists(folder / name); }

  ScratchFolder folder{"qb-capture"};
  MediaRoots roots{folder.Path(), folder.Path()};  // the soundtrack is only where a test puts it
  std::string savedPath;
  ReportCapture reports;
};

std::string Output(const std::string& command) {
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof(buffer), pipe)) text += buffer;
    pclose(pipe);
  }
  return text;
}

TEST_F(Capture, WritesTheShowFramesWithTheMusicWhenTheRunEndsByItself) {
  // The soundtrack, as the program names it.
  fs::create_directories(folder / "data");
  ASSERT_EQ(std::system(("ffmpeg -loglevel error -f lavfi -i sine=frequency=440:duration=2 " +
                         (folder / "data/music.mp3").string())
                            .c_str()),
            0);
  ASSERT_EQ(RunProgram({CaptureSwitch("show.mp4"), L"-quitafterframe:12"}), 0);
  EXPECT_FALSE(Exists("show.mp4.partial"));
  EXPECT_TRUE(reports.lines.empty());
  EXPECT_EQ(LogLinesStartingWith("move").front(), "move t=0.016667 dt=0.016667");  // 1/60 s implied
  // The ten show frames (not the two loading frames) and a sound stream.
  const std::string streams = Output(
      "ffprobe -v error -count_frames -show_entries stream=codec_type,nb_read_frames "
      "-of csv=p=0 " +
      (folder / "show.mp4").string());
  EXPECT_NE(streams.find("video,10"), std::string::npos) << streams;
  EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
}

TEST_F(Capture, AMissingFfmpegEndsTheRunAtOnceWithOneLine) {
  setenv("PATH", (folder / "nothing-here").c_str(), 1);
  EXPECT_EQ(RunProgram({CaptureSwitch("show.webm"), L"-quitafterframe:12"}), kExitFailure);
  EXPECT_TRUE(LogLinesStartingWith("render").empty());
  ASSERT_EQ(reports.lines.size(), 1u);
  EXPECT_NE(reports.lines[0].find("ffmpeg"), std::string::npos);
  EXPECT_FALSE(Exists("show.webm"));
  EXPECT_FALSE(Exists("show.webm.partial"));
}

TEST_F(Capture, AStoppedCaptureLeavesNoFile) {
  TestProgram().render = [](long frame) {
    if (frame == 1) DXUTGetGlobalTimer()->Reset();
    if (frame == 4) {
      Framework().stoppedByUser = true;  // as Escape does
      DXUTShutdown(0);
    }
  };
  EXPECT_EQ(RunProgram({CaptureSwitch("show.mkv"), L"-quitafterframe:12"}), kExitFailure);
  EXPECT_FALSE(Exists("show.mkv"));
  EXPECT_FALSE(Exists("show.mkv.partial"));
  // Without the soundtrack there is a line for that too.
  ASSERT_EQ(reports.lines.size(), 2u) << testing::PrintToString(reports.lines);
  EXPECT_NE(reports.lines[0].find("music.mp3"), std::string::npos);
  EXPECT_NE(reports.lines[1].find("stopped before the show ended"), std::string::npos);
}

}  // namespace

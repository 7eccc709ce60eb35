#include <DXUT.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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
  testing::internal::CaptureStderr();
  ASSERT_EQ(RunProgram({CaptureSwitch("show.mp4"), L"-quitafterframe:12"}), 0);
  const std::string progress = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(Exists("show.mp4.partial"));
  EXPECT_TRUE(reports.lines.empty());
  // Progress rewrites one line in place and ends it when the video is done.
  const size_t first = progress.find("\rquellbright: capture:");
  ASSERT_NE(first, std::string::npos) << progress;
  EXPECT_EQ(progress.find('\n', first), progress.size() - 1) << progress;
  EXPECT_NE(progress.find(" fps, 0:00 left", progress.rfind('\r')), std::string::npos) << progress;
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

// An ffmpeg that gives up at once (its pipe breaks under the frames) or only after
// taking every frame (as on a full disk): one line naming it, no file, a failed run.
struct FailingEncoder {
  const char* name;
  const char* script;
  const char* line;
};

class CaptureWithFailingEncoder : public Capture, public ::testing::WithParamInterface<FailingEncoder> {};

TEST_P(CaptureWithFailingEncoder, EndsTheRunWithOneLineAndNoFile) {
  fs::create_directories(folder / "bin");
  fs::create_directories(folder / "data");
  std::ofstream(folder / "data/music.mp3") << "only found, never decoded";
  const fs::path ffmpeg = folder / "bin/ffmpeg";
  std::ofstream(ffmpeg) << "#!/bin/sh\n" << GetParam().script << "\n";
  fs::permissions(ffmpeg, fs::perms::owner_all);
  setenv("PATH", ((folder / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  EXPECT_EQ(RunProgram({CaptureSwitch("show.mp4"), L"-quitafterframe:12"}), kExitFailure);
  ASSERT_EQ(reports.lines.size(), 1u) << testing::PrintToString(reports.lines);
  EXPECT_NE(reports.lines[0].find(GetParam().line), std::string::npos) << reports.lines[0];
  EXPECT_FALSE(Exists("show.mp4"));
  EXPECT_FALSE(Exists("show.mp4.partial"));
}

INSTANTIATE_TEST_SUITE_P(Encoders, CaptureWithFailingEncoder,
                         ::testing::Values(FailingEncoder{"GivesUpAtOnce", "exit 3", "ffmpeg: stopped taking frames"},
                                           FailingEncoder{"FailsAfterEveryFrame", "cat >/dev/null; exit 1",
                                                          "ffmpeg: failed (exit status 1)"}),
                         [](const ::testing::TestParamInfo<FailingEncoder>& info) {
                           return std::string(info.param.name);
                         });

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

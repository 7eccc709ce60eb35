#include <DXUT.h>
#include <command_output.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "fake_direct3d.h"
#include "report_capture.h"
#include "scratch_folder.h"
#include "state/framework_state.h"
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
  // Away from a terminal the progress line is written once, when the video is done.
  EXPECT_NE(progress.find(" (100 %), "), std::string::npos) << progress;
  EXPECT_EQ(progress.rfind("quellbright: capture: ", 0), 0u) << progress;
  EXPECT_EQ(progress.find('\n'), progress.size() - 1) << progress;
  EXPECT_NE(progress.find(", took "), std::string::npos) << progress;
  EXPECT_EQ(LogLinesStartingWith("move").front(), "move t=0.016667 dt=0.016667");  // 1/60 s implied
  // The ten show frames (not the two loading frames) and a sound stream.
  const std::string streams = CommandOutput(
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

// An ffmpeg that fails: it is named with its own last words, and no file is left; a full
// disk is named as the cause instead.
struct FailingEncoder {
  const char* name;
  const char* script;
  const char* line;
};

void PrintTo(const FailingEncoder& encoder, std::ostream* out) {
  *out << encoder.name;
}

class CaptureWithFailingEncoder : public Capture, public ::testing::WithParamInterface<FailingEncoder> {
 protected:
  // A stand-in for ffmpeg, first on PATH; the real tools stay after it.
  void InstallEncoder(const std::string& script) {
    fs::create_directories(folder / "bin");
    const fs::path ffmpeg = folder / "bin/ffmpeg";
    std::ofstream(ffmpeg) << "#!/bin/sh\n" << script << "\n";
    fs::permissions(ffmpeg, fs::perms::owner_all);
    setenv("PATH", ((folder / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
  }
};

TEST_P(CaptureWithFailingEncoder, EndsTheRunWithOneLineAndNoFile) {
  fs::create_directories(folder / "data");
  std::ofstream(folder / "data/music.mp3") << "only found, never decoded";
  InstallEncoder(GetParam().script);
  EXPECT_EQ(RunProgram({CaptureSwitch("show.mp4"), L"-quitafterframe:12"}), kExitFailure);
  ASSERT_EQ(reports.lines.size(), 1u) << testing::PrintToString(reports.lines);
  EXPECT_NE(reports.lines[0].find(GetParam().line), std::string::npos) << reports.lines[0];
  EXPECT_FALSE(Exists("show.mp4"));
  EXPECT_FALSE(Exists("show.mp4.partial"));
}

INSTANTIATE_TEST_SUITE_P(
    Encoders, CaptureWithFailingEncoder,
    ::testing::Values(
        FailingEncoder{"gives_up_at_once", "exit 3", "quellbright: ffmpeg: failed (exit status 3), so"},
        FailingEncoder{"says_why", "echo 'Unknown encoder libx264' >&2; exit 1",
                       "ffmpeg: failed (exit status 1): Unknown encoder libx264, so"},
        FailingEncoder{"fails_at_the_end", "cat >/dev/null; exit 1", "ffmpeg: failed (exit status 1)"},
        FailingEncoder{"disk_full", "cat >/dev/null; echo 'Error writing trailer: No space left on device' >&2; exit 1",
                       "show.mp4: the disk is full; nothing that plays was written"}),
    [](const ::testing::TestParamInfo<FailingEncoder>& info) { return std::string(info.param.name); });

// The real encoder writes, then the disk fills: what it wrote plays, so it is kept.
TEST_F(CaptureWithFailingEncoder, AFullDiskKeepsWhatWasWrittenWhenItPlays) {
  InstallEncoder("/usr/bin/ffmpeg \"$@\"; echo 'av_interleaved_write_frame(): No space left on device' >&2; exit 1");
  EXPECT_EQ(RunProgram({CaptureSwitch("show.mkv"), L"-constantframetime:0.1", L"-quitafterframe:6"}),
            kExitStoppedEarly);
  ASSERT_EQ(reports.lines.size(), 2u) << testing::PrintToString(reports.lines);  // the music's line first
  EXPECT_NE(reports.lines[1].find("show.mkv: the disk is full; kept what was written, 0.0 to 0.4 s"), std::string::npos)
      << reports.lines[1];
  EXPECT_TRUE(Exists("show.mkv"));
  EXPECT_FALSE(Exists("show.mkv.partial"));
}

TEST_F(Capture, AStoppedCaptureKeepsWhatWasRenderedAndSaysWhichSeconds) {
  TestProgram().render = [](long frame) {
    if (frame == 1) DXUTGetGlobalTimer()->Reset();
    if (frame == 4) {
      Framework().stoppedByUser = true;  // as Escape, Ctrl+C and SIGTERM do
      DXUTShutdown(0);
    }
  };
  EXPECT_EQ(RunProgram({CaptureSwitch("show.mkv"), L"-constantframetime:0.1", L"-quitafterframe:12"}),
            kExitStoppedEarly);
  EXPECT_TRUE(Exists("show.mkv"));
  EXPECT_FALSE(Exists("show.mkv.partial"));
  // Without the soundtrack there is a line for that too.
  ASSERT_EQ(reports.lines.size(), 2u) << testing::PrintToString(reports.lines);
  EXPECT_NE(reports.lines[0].find("music.mp3"), std::string::npos);
  EXPECT_EQ(reports.lines[1], "quellbright: " + (folder / "show.mkv").string() + ": 0.0 to 0.2 s, stopped early");
  const std::string frames =
      CommandOutput("ffprobe -v error -count_frames -show_entries stream=nb_read_frames -of csv=p=0 " +
                    (folder / "show.mkv").string());
  EXPECT_EQ(frames, "2\n");  // frames 2 and 3; the stop came inside frame 4
}

// -videosize scales the picture into the frame with bars; -noaudio leaves the music out.
TEST_F(Capture, VideoSizeFitsThePictureBetweenBlackBars) {
  fs::create_directories(folder / "data");
  ASSERT_EQ(std::system(
                ("ffmpeg -loglevel error -f lavfi -i sine=duration=1 " + (folder / "data/music.mp3").string()).c_str()),
            0);
  ASSERT_EQ(RunProgram({CaptureSwitch("show.mp4"), L"-videosize:96x96", L"-noaudio", L"-quitafterframe:6"}), 0);
  const std::string video = (folder / "show.mp4").string();
  EXPECT_EQ(CommandOutput("ffprobe -v error -show_entries stream=codec_type,width,height -of csv=p=0 " + video),
            "video,96,96\n");
  // A 64 x 48 picture in 96 x 96: 72 rows of picture, 12 of bar above and below.
  const std::string rows =
      CommandOutput("ffmpeg -v error -i " + video +
                    " -frames:v 1 -vf 'crop=96:1:0:2,format=gray' -f rawvideo - | od -An -tu1 -w96 | head -1");
  EXPECT_EQ(rows.find_first_not_of(" 0\n"), std::string::npos) << "a black bar on top: " << rows;
}

}  // namespace

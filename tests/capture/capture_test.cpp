#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "content_tree.h"
#include "program_run.h"
#include "video_facts.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = QB_PROGRAM;

// A small picture keeps every capture here quick; the point of each test is elsewhere.
const std::vector<std::string> kSmall = {"-width:160", "-height:120", "-automation"};

std::vector<std::string> With(std::vector<std::string> switches, const std::vector<std::string>& more) {
  switches.insert(switches.end(), more.begin(), more.end());
  return switches;
}

std::vector<EnvironmentChange> Environment() {
  std::vector<EnvironmentChange> environment = HeadlessEnvironment();
  environment.push_back({"LP_NUM_THREADS", "2"});
  return environment;
}

// A capture being written with at least `bytes` in it, anywhere under `folder`.
bool PartialFileGrown(const fs::path& folder, uintmax_t bytes) {
  std::error_code none;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder, none))
    if (entry.path().extension() == ".partial" && entry.file_size(none) > bytes) return true;
  return false;
}

bool HasLineContaining(const ProgramOutcome& outcome, const std::string& text) {
  for (const std::string& line : outcome.stderrLines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// Our own switches with a bad value: one line naming the switch, status 2, nothing run.
struct RefusedCase {
  const char* name;
  std::vector<std::string> switches;
  const char* named;  // the start of the one line
};

const RefusedCase kRefused[] = {
    {"capture_extension", {"-capture:x.avi"}, "quellbright: -capture:x.avi: not a .mp4, .mkv or .webm"},
    {"capture_folder", {"-capture:no/such/folder/x.mp4"}, "quellbright: -capture:no/such/folder/x.mp4: the folder"},
    {"start_above_show", {"-start:9999"}, "quellbright: -start:9999: not a number from 0 to 271"},
    {"start_negative", {"-start:-5"}, "quellbright: -start:-5: not a number from 0 to 271"},
    {"end_before_start", {"-start:160", "-end:150"}, "quellbright: -end:150: not after the start (160 s)"},
    {"screenshots_empty", {"-screenshots:"}, "quellbright: -screenshots:: needs a value"},
    {"screenshots_malformed", {"-screenshots:10,x"}, "quellbright: -screenshots:10,x: \"x\" is neither"},
    {"videosize_odd", {"-capture:x.mp4", "-videosize:1921x1080"}, "quellbright: -videosize:1921x1080: not WxH"},
};

void PrintTo(const RefusedCase& c, std::ostream* out) {
  *out << c.name;
}

class RefusedSwitch : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSwitch, GivesOneLineAndStatusTwoBeforeAnythingRuns) {
  ShowFolder folder(kProgram, "refused");
  const ProgramOutcome outcome =
      RunProgram(folder.Program(), folder.Path(), With(GetParam().switches, {"-automation"}), Environment(), 120);
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(2));
  // Only the refusal: no audio device or display was even looked for.
  ASSERT_EQ(outcome.stderrLines.size(), 1u);
  EXPECT_EQ(outcome.stderrLines[0].rfind(GetParam().named, 0), 0u);
  EXPECT_FALSE(fs::exists(folder.Path() / "x.mp4"));
}

INSTANTIATE_TEST_SUITE_P(Switches, RefusedSwitch, testing::ValuesIn(kRefused),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// -noaudio: the program opens no audio device, so it says nothing of one even where the
// only driver is one it refuses (the plain run beside it does).
TEST(NoAudio, ACaptureWithoutMusicOpensNoAudioDevice) {
  ShowFolder folder(kProgram, "noaudio");
  std::vector<EnvironmentChange> environment = Environment();
  environment.push_back({"SDL_AUDIODRIVER", "dummy"});
  const std::vector<std::string> shortRun = {"-width:64", "-height:48", "-automation", "-quitafterframe:45"};
  const ProgramOutcome plain = RunProgram(folder.Program(), folder.Path(), shortRun, environment, 120);
  EXPECT_EQ(plain.LinesNaming("quellbright: audio: ").size(), 1u) << plain.Describe();
  const ProgramOutcome silent = RunProgram(
      folder.Program(), folder.Path(), With(shortRun, {"-capture:clip.mkv", "-noaudio", "-end:0.1"}), environment, 120);
  EXPECT_TRUE(silent.ExitedWith(0)) << silent.Describe();
  EXPECT_TRUE(silent.LinesNaming("quellbright: audio: ").empty()) << silent.Describe();
  EXPECT_TRUE(fs::exists(folder.Path() / "clip.mkv"));
}

TEST(Help, PrintsWithoutTouchingAudioOrVideo) {
  ShowFolder folder(kProgram, "help");
  const ProgramOutcome outcome = RunProgram(folder.Program(), folder.Path(), {"-help"}, Environment(), 120);
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
  EXPECT_TRUE(outcome.stderrLines.empty()) << outcome.Describe();
}

// Stopped by a signal, as Ctrl+C or a service manager would: the file keeps what was
// rendered, picture and sound of one length, and one line says which seconds it holds.
struct StopCase {
  const char* name;
  int signal;
};

void PrintTo(const StopCase& c, std::ostream* out) {
  *out << c.name;
}

class StoppedCapture : public testing::TestWithParam<StopCase> {};

TEST_P(StoppedCapture, KeepsAPlayableFileOfWhatWasRendered) {
  ShowFolder folder(kProgram, "stopped");
  const fs::path video = folder.Path() / "clip.mp4";
  const fs::path partial = folder.Path() / "clip.mp4.partial";
  bool sent = false;
  // Once frames are arriving in the file, stop the whole process group, as a terminal does.
  const ProgramOutcome outcome =
      RunProgram(folder.Program(), folder.Path(), With(kSmall, {"-start:150", "-capture:" + video.string()}),
                 Environment(), 600, [&](pid_t pid) {
                   if (!sent && PartialFileGrown(folder.Path(), 20000)) sent = kill(-pid, GetParam().signal) == 0;
                 });
  SCOPED_TRACE(outcome.Describe());
  ASSERT_TRUE(sent);
  EXPECT_TRUE(outcome.ExitedWith(4));
  EXPECT_TRUE(HasLineContaining(outcome, video.string() + ": 150.0 to ")) << "the stretch it holds";
  EXPECT_TRUE(HasLineContaining(outcome, " s, stopped early"));
  EXPECT_TRUE(outcome.LinesNaming("ffmpeg").empty()) << "ffmpeg did not fail";
  EXPECT_FALSE(fs::exists(partial));
  const double pictures = StreamSeconds(video, "v"), sound = StreamSeconds(video, "a");
  EXPECT_GT(pictures, 0.0);
  EXPECT_NEAR(sound, pictures, 1.0 / 30) << "picture and sound end together";
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedCapture,
                         testing::Values(StopCase{"interrupt", SIGINT}, StopCase{"terminate", SIGTERM}),
                         [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace

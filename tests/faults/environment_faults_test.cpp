// The real program in a poor environment: no display, no audio device, the rasteriser on
// one thread, a working directory it cannot write. The show must still play (silent where
// it must be) to a normal exit, with one line saying what it lacks and nothing else.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "content_tree.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = QB_PROGRAM;

struct EnvironmentCase {
  const char* name;
  std::vector<EnvironmentChange> environment;  // on top of the headless one
  const char* lacking;                         // what the one line names; null: nothing is missing
  bool clockIsReal = false;                    // no constant frame time: the sound card sets the pace
};

const EnvironmentCase kCases[] = {
    {"no_display",
     {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}},
     "quellbright: display: "},
    {"no_audio_device", {{"SDL_AUDIODRIVER", "dummy"}}, "quellbright: audio: ", true},
    {"no_such_audio_driver", {{"SDL_AUDIODRIVER", "none-such"}}, "quellbright: audio: ", true},
    {"one_rasteriser_thread", {{"LP_NUM_THREADS", "1"}}, nullptr},
};

void PrintTo(const EnvironmentCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<std::string> ShortShow(bool clockIsReal) {
  std::vector<std::string> switches = {"-automation", "-width:320", "-height:240", "-quitafterframe:60"};
  if (!clockIsReal) switches.push_back("-constantframetime:1");
  return switches;
}

// What the machine itself lacks (this one may have no sound card) shows in every run.
std::vector<std::string> LinesOfThePlainRun(const ShowFolder& folder) {
  return RunProgram(folder.Program(), folder.Path(), ShortShow(false), HeadlessEnvironment(), 300).stderrLines;
}

class PoorEnvironment : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(PoorEnvironment, TheShowPlaysAndSaysWhatItLacks) {
  const EnvironmentCase& c = GetParam();
  ShowFolder folder(kProgram, "environment");
  std::vector<EnvironmentChange> environment = HeadlessEnvironment();
  environment.insert(environment.end(), c.environment.begin(), c.environment.end());
  const ProgramOutcome outcome =
      RunProgram(folder.Program(), folder.Path(), ShortShow(c.clockIsReal), environment, 300);
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(0));
  EXPECT_TRUE(outcome.StrayLines().empty());
  EXPECT_TRUE(outcome.GlErrors().empty());
  std::vector<std::string> expected = LinesOfThePlainRun(folder);
  if (c.lacking) {
    EXPECT_EQ(outcome.LinesNaming(c.lacking).size(), 1u);
    std::erase_if(expected, [&](const std::string& line) { return line.rfind(c.lacking, 0) == 0; });
    std::vector<std::string> rest = outcome.stderrLines;
    std::erase_if(rest, [&](const std::string& line) { return line.rfind(c.lacking, 0) == 0; });
    EXPECT_EQ(rest, expected);
  } else {
    EXPECT_EQ(outcome.stderrLines, expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, PoorEnvironment, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EnvironmentCase>& info) {
                           return std::string(info.param.name);
                         });

// Runs the program in `cwd`; as root, who may write any folder, as the user nobody instead
// (setpriv changes the user and drops root's groups before the program starts).
ProgramOutcome RunUnprivileged(const ShowFolder& folder, const fs::path& cwd,
                               const std::vector<std::string>& switches) {
  if (geteuid() != 0) return RunProgram(folder.Program(), cwd, switches, HeadlessEnvironment(), 300);
  const passwd* nobody = getpwnam("nobody");
  std::vector<std::string> command = {"--reuid=" + std::to_string(nobody->pw_uid),
                                      "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "--",
                                      folder.Program().string()};
  command.insert(command.end(), switches.begin(), switches.end());
  return RunProgram("/usr/bin/setpriv", cwd, command, HeadlessEnvironment(), 300);
}

// The show writes nothing unless asked; asked for a still it cannot write, it says so once.
TEST(PoorEnvironment, AReadOnlyWorkingDirectoryCostsOnlyTheStillItCannotWrite) {
  if (geteuid() == 0 && !getpwnam("nobody")) GTEST_SKIP() << "running as root, and there is no user nobody to run as";
  ShowFolder folder(kProgram, "read-only", FolderContent::kOwnFiles);
  const fs::path cwd = folder.Path() / "read-only";
  fs::create_directory(cwd);
  fs::permissions(cwd, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  if (geteuid() != 0 && access(cwd.c_str(), W_OK) == 0)
    GTEST_SKIP() << "this user may write a read-only folder (it holds CAP_DAC_OVERRIDE)";
  const ProgramOutcome plain =
      RunUnprivileged(folder, cwd, {"-automation", "-constantframetime:1", "-quitafterframe:45"});
  SCOPED_TRACE(plain.Describe());
  EXPECT_TRUE(plain.ExitedWith(0));
  EXPECT_TRUE(fs::is_empty(cwd));
  const ProgramOutcome still = RunUnprivileged(folder, cwd, {"-automation", "-screenshots:loading3"});
  EXPECT_EQ(still.LinesNaming("shot-loading3.png").size(), 1u) << still.Describe();
  EXPECT_FALSE(still.hung || still.signal);
}

}  // namespace

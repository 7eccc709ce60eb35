// The fault matrix: every content file in turn missing, empty, cut to half its size and
// overwritten with random bytes of its own size. Each case runs the real program on a
// private copy of the content through loading and the first seconds of the show: it must
// end normally, without a crash or hang, and say in one line which file is wrong. The files
// the device needs (the effects and the control texture) may instead end the program with
// exit code 3 and the line of the callback that failed. A file that fails to load leaves a
// null holder; one run plays the whole show with every other file missing at once, so
// every scene meets its null holders.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <string>

#include "content_tree.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {

enum class Fault { kMissing, kEmpty, kTruncated, kRandomBytes };

constexpr struct {
  Fault fault;
  const char* name;
} kFaults[] = {{Fault::kMissing, "missing"},
               {Fault::kEmpty, "empty"},
               {Fault::kTruncated, "truncated"},
               {Fault::kRandomBytes, "random_bytes"}};

struct ContentCase {
  fs::path file;
  Fault fault;
  const char* faultName;
};

void PrintTo(const ContentCase& c, std::ostream* out) {
  *out << c.file.generic_string() << " " << c.faultName;
}

const fs::path kProgram = QB_PROGRAM;
constexpr int kExitDeviceCallbackFailed = 3;
constexpr int kTimeoutSeconds = 240;

std::vector<ContentCase> ContentCases() {
  std::vector<ContentCase> cases;
  for (const fs::path& file : ContentFiles(kProgram.parent_path()))
    for (const auto& fault : kFaults) cases.push_back({file, fault.fault, fault.name});
  return cases;
}

std::string CaseName(const testing::TestParamInfo<ContentCase>& info) {
  std::string name = info.param.file.generic_string() + "_" + info.param.faultName;
  std::replace_if(
      name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
  return name;
}

// The device cannot be made without these; their faults may end the run early.
bool DeviceNeeds(const fs::path& file) {
  const std::string extension = file.extension().string();
  return extension == ".fx" || file.filename() == "DXUTControls.dds";
}

// Report lines name a content file as the disk has it (Textures/env.jpg), never as the
// program spells it for Windows (Textures\\env.jpg): the lines naming it either way.
size_t LinesNamingFile(const ProgramOutcome& outcome, const fs::path& file) {
  std::string windowsStyle = file.generic_string();
  std::replace(windowsStyle.begin(), windowsStyle.end(), '/', '\\');
  EXPECT_TRUE(outcome.LinesNaming(windowsStyle).empty()) << "a line names " << windowsStyle;
  return outcome.LinesNaming(file.generic_string()).size() + outcome.LinesNaming(windowsStyle).size();
}

void ApplyFault(const ShowFolder& folder, const ContentCase& c) {
  const std::string original = folder.Original(c.file);
  switch (c.fault) {
    case Fault::kMissing:
      folder.Remove(c.file);
      return;
    case Fault::kEmpty:
      folder.Rewrite(c.file, "");
      return;
    case Fault::kTruncated:
      folder.Rewrite(c.file, original.substr(0, original.size() / 2));
      return;
    case Fault::kRandomBytes: {
      // Seeded by the file's name, so a failing case fails the same way again.
      std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(c.file.generic_string())));
      std::string bytes(original.size(), '\0');
      for (char& byte : bytes) byte = static_cast<char>(random());
      folder.Rewrite(c.file, bytes);
      return;
    }
  }
}

const std::vector<std::string> kShortShow = {"-automation", "-width:320", "-height:240", "-constantframetime:1",
                                             "-quitafterframe:48"};
const std::vector<std::string> kWholeShow = {"-automation", "-width:320", "-height:240", "-constantframetime:1"};

class ContentFault : public testing::TestWithParam<ContentCase> {};

TEST_P(ContentFault, ShowExitsCleanly) {
  const ContentCase& c = GetParam();
  ShowFolder folder(kProgram, "fault");
  ApplyFault(folder, c);
  const ProgramOutcome outcome =
      RunProgram(folder.Program(), folder.Path(), kShortShow, HeadlessEnvironment(), kTimeoutSeconds);
  SCOPED_TRACE(outcome.Describe());

  const size_t linesNamingTheFile = LinesNamingFile(outcome, c.file);
  if (DeviceNeeds(c.file) && outcome.ExitedWith(kExitDeviceCallbackFailed)) {
    EXPECT_EQ(outcome.LinesNaming("device-created callback").size(), 1u);
    // The control texture's reason, then the dialogs' own line that they cannot use it.
    EXPECT_GE(linesNamingTheFile, 1u);
    EXPECT_LE(linesNamingTheFile, 2u);
  } else {
    EXPECT_TRUE(outcome.ExitedWith(0));
    EXPECT_EQ(linesNamingTheFile, 1u) << "one line naming " << c.file;
  }
  EXPECT_TRUE(outcome.StrayLines().empty());
  EXPECT_TRUE(outcome.GlErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Faults, ContentFault, testing::ValuesIn(ContentCases()), CaseName);

TEST(ContentFaults, TheWholeShowPlaysWithEveryFileTheDeviceCanDoWithoutMissing) {
  ShowFolder folder(kProgram, "all-missing");
  std::vector<fs::path> missing;
  for (const fs::path& file : ContentFiles(kProgram.parent_path()))
    if (!DeviceNeeds(file)) missing.push_back(file);
  for (const fs::path& file : missing) folder.Remove(file);
  const ProgramOutcome outcome =
      RunProgram(folder.Program(), folder.Path(), kWholeShow, HeadlessEnvironment(), kTimeoutSeconds);
  SCOPED_TRACE(outcome.Describe());
  EXPECT_TRUE(outcome.ExitedWith(0));
  for (const fs::path& file : missing) EXPECT_EQ(LinesNamingFile(outcome, file), 1u) << file;
  EXPECT_TRUE(outcome.StrayLines().empty());
  EXPECT_TRUE(outcome.GlErrors().empty());
}

// Guards the matrix itself: were the content missing, it would have no cases and pass.
TEST(ContentTree, HoldsEveryKindOfFileTheShowReads) {
  const std::vector<fs::path> files = ContentFiles(kProgram.parent_path());
  for (const char* expected : {"Data/Test.fx", "Data/music.mp3", "Data/loading.mp3", "Data/sphere.X",
                               "Textures/env.jpg", "Textures/fire.bmp", "Textures/hot.png", "UI/DXUTControls.dds"})
    EXPECT_NE(std::find(files.begin(), files.end(), fs::path(expected)), files.end()) << expected;
}

}  // namespace

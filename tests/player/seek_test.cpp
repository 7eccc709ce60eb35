// The player's keys on the real program, pressed through -inject: after each, the stills
// equal those of a run started with -start at the same second, so the show's state equals
// -start's there (a still after the landing second shows what the state did since). With
// the display on, the stills are the show's alone.
#include <gtest/gtest.h>

#include "player_run.h"

namespace {

constexpr double kStep = 0.25;  // few frames to draw; -start takes the same step
const std::string kStepText = "0.25";
constexpr double kSixtieth = 1.0 / 60.0;
const std::string kSixtiethText = "0.016666666666666666";

std::string At(const std::string& key, double second, double step = kStep) {
  return key + std::to_string(ShowFrame(second, step));
}

struct SeekCase {
  const char* name;
  std::string frameTime;
  double start;
  std::vector<std::string> keys;
  std::vector<std::string> stills;  // each later than any second the run reached before its keys
};

// Keys are pressed before the frame of the second given, when the show stands one step
// earlier: Left before 20.75 + one step goes from 20.75 to 15.75.
const SeekCase kCases[] = {
    {"pause_display_resume", kStepText, 10, {At("space", 11), At("f1", 11), At("space", 11)}, {"11", "13"}},
    {"back", kStepText, 20, {At("left", 21)}, {"22"}},
    {"ahead", kStepText, 20, {At("right", 21)}, {"25.75", "27"}},
    {"shift_ahead_then_shift_back", kStepText, 20, {At("shiftright", 21), At("shiftleft", 52)}, {"53"}},
    {"home", kStepText, 20, {At("home", 21)}, {"21.5"}},
    // On 1/60 frames: paused before 10.1, three steps of 1/60 (10.1, 10.1167, 10.1333), on.
    {"steps_while_paused",
     kSixtiethText,
     10,
     {At("space", 10.1, kSixtieth), At("period", 10.1, kSixtieth), At("period", 10.1, kSixtieth),
      At("period", 10.1, kSixtieth), At("space", 10.1, kSixtieth)},
     {"10.11", "10.5"}},
};

void PrintTo(const SeekCase& c, std::ostream* out) {
  *out << c.name;
}

class Seek : public testing::TestWithParam<SeekCase> {};

TEST_P(Seek, LandsInTheStateStartGives) {
  const SeekCase& c = GetParam();
  char start[32];
  std::snprintf(start, sizeof start, "-start:%g", c.start);
  const PlayerRun run(std::string("seek-") + c.name, c.frameTime, {start, "-inject:" + Joined(c.keys)}, c.stills);
  ASSERT_TRUE(run.outcome.ExitedWith(0)) << run.outcome.Describe();
  for (const std::string& still : c.stills) {
    const PlayerRun reference(std::string("seek-reference-") + c.name, c.frameTime, {"-start:" + still}, {still});
    EXPECT_EQ(run.outcome.stderrLines, reference.outcome.stderrLines);
    const std::vector<unsigned char> expected = reference.Still(still);
    ASSERT_FALSE(expected.empty()) << reference.outcome.Describe();
    EXPECT_TRUE(run.Still(still) == expected) << "still " << still << " differs from -start:" << still;
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, Seek, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SeekCase>& info) { return std::string(info.param.name); });

}  // namespace

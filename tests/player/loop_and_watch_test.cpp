// -loop and -watch on the real program. -loop: the second pass's stills equal those of a
// run started at the same second. -watch: while the show is paused (Space, then one frame
// step, which takes the first still), Data/Fade.fx is rewritten; the paused frame is drawn
// again with it, and the Space pressed meanwhile goes on to the later still. A new colour
// shows in it; a broken file keeps the old effect (the still is as it was) and says why,
// with its line, in one line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "player_run.h"

namespace {

const std::string kStep = "0.25";

TEST(Loop, TheSecondPassEqualsARunStartedAtTheSameSecond) {
  const PlayerRun looped("loop", kStep, {"-start:270", "-loop"}, {"2@2", "6@2"});
  ASSERT_TRUE(looped.outcome.ExitedWith(0)) << looped.outcome.Describe();
  for (const char* second : {"2", "6"}) {
    const PlayerRun fresh(std::string("loop-reference-") + second, kStep, {std::string("-start:") + second}, {second});
    const std::vector<unsigned char> expected = fresh.Still(second);
    ASSERT_FALSE(expected.empty()) << fresh.outcome.Describe();
    EXPECT_TRUE(looped.Still(std::string(second) + "@2") == expected) << "second " << second << " of pass 2";
  }
}

const std::filesystem::path kFade = "Data/Fade.fx";
const std::string kFadeOutput =
    "  return float4(min(c.rgb * boost, float3(1.0, 1.0, 1.0)), c.a * clamp(g_fFadeAmnt, 0.0, 1.0));";

// Runs from 60 s, pauses, steps once (still 60.01), rewrites Fade.fx with `edit` applied
// once that still exists, and goes on to still 64.
struct WatchedRun {
  explicit WatchedRun(const std::string& name, const std::function<std::string(std::string)>& edit)
      : run("watch-" + name, kStep,
            {"-start:60", "-watch",
             "-inject:space" + std::to_string(ShowFrame(60.25, 0.25)) + ",period" +
                 std::to_string(ShowFrame(60.25, 0.25)) + ",space" + std::to_string(ShowFrame(60.25, 0.25) + 2)},
            {"60.01", "64"}, [this, edit](const ShowFolder& folder) {
              if (edited || !std::filesystem::exists(folder.Path() / "shot-60.01.png")) return;
              folder.Rewrite(kFade, edit(folder.Original(kFade)));
              edited = true;
            }) {}
  bool edited = false;
  PlayerRun run;
};

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

size_t MagentaPixels(const std::vector<unsigned char>& rgb) {
  size_t count = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += rgb[i] > 250 && rgb[i + 1] < 5 && rgb[i + 2] > 250;
  return count;
}

TEST(Watch, AChangedEffectIsDrawnFromTheNextFrame) {
  const PlayerRun plain("watch-plain", kStep, {"-start:60"}, {"64"});
  ASSERT_EQ(MagentaPixels(plain.Still("64")), 0u);
  const WatchedRun watched(
      "magenta", [](std::string fade) { return Replaced(fade, kFadeOutput, "  return float4(1.0, 0.0, 1.0, 1.0);"); });
  ASSERT_TRUE(watched.run.outcome.ExitedWith(0)) << watched.run.outcome.Describe();
  EXPECT_TRUE(watched.edited);
  EXPECT_EQ(watched.run.outcome.stderrLines, plain.outcome.stderrLines);
  EXPECT_GT(MagentaPixels(watched.run.Still("64")), 1000u);
}

TEST(Watch, ABrokenEffectKeepsTheOldOneAndSaysWhereInOneLine) {
  const PlayerRun plain("watch-plain", kStep, {"-start:60"}, {"64"});
  std::string broken;
  const WatchedRun watched("broken", [&broken](std::string fade) {
    broken = Replaced(fade, "compile ps_2_0 FadePS()", "compile ps_2_0 NoSuchProgram()");
    return broken;
  });
  ASSERT_TRUE(watched.run.outcome.ExitedWith(0)) << watched.run.outcome.Describe();
  // The line of the broken pass state, counted from 1.
  const size_t at = broken.find("NoSuchProgram");
  ASSERT_NE(at, std::string::npos);
  const long line = 1 + std::count(broken.begin(), broken.begin() + long(at), '\n');
  const std::vector<std::string> lines = watched.run.outcome.LinesNaming("Fade.fx");
  ASSERT_EQ(lines.size(), 1u) << watched.run.outcome.Describe();
  // Named as the disk has it, and saying what the run keeps.
  EXPECT_TRUE(lines[0].starts_with("quellbright: Data/Fade.fx(" + std::to_string(line) + "): ")) << lines[0];
  EXPECT_TRUE(lines[0].ends_with("; the previous version is kept")) << lines[0];
  EXPECT_EQ(watched.run.outcome.stderrLines.size(), plain.outcome.stderrLines.size() + 1);
  EXPECT_TRUE(watched.run.Still("64") == plain.Still("64"));
}

}  // namespace

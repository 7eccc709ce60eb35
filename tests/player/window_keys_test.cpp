// The keys in a real window, under Xvfb, pressed with xdotool and the screen read with
// ffmpeg's x11grab: Space pauses, and the window keeps presenting the paused frame; F1
// draws the display over the top of that same frame and leaves the rest as it was; Escape
// ends the run. A missing Xvfb, xdotool or ffmpeg fails it with the reason.
//
// Each step waits for what the screen shows, not for a fixed time: loading and running up
// to -start take seconds under the sanitizers, and a key pressed during loading would pause
// the show on its first frame, before the test has seen it move.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include "player_run.h"
#include "virtual_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 480;

void Wait(double seconds) {
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Pixels that differ between two grabs, in rows [top, bottom).
size_t Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int top, int bottom) {
  size_t count = 0;
  for (size_t i = size_t(top) * kWidth * 3; i < size_t(bottom) * kWidth * 3 && i < a.size() && i < b.size(); ++i)
    count += a[i] != b[i];
  return count;
}

// Grabs every `interval` seconds until `until(previous, latest)` holds or `seconds` pass;
// gives the last grab when it held, and nothing when time ran out.
std::optional<std::vector<unsigned char>> GrabUntil(
    const VirtualScreen& screen, const fs::path& png, double interval, double seconds,
    const std::function<bool(const std::vector<unsigned char>&, const std::vector<unsigned char>&)>& until) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  std::vector<unsigned char> previous = screen.Grab(png);
  while (std::chrono::steady_clock::now() < deadline) {
    Wait(interval);
    std::vector<unsigned char> latest = screen.Grab(png);
    if (until(previous, latest)) return latest;
    previous = std::move(latest);
  }
  return std::nullopt;
}

TEST(WindowKeys, SpacePausesAndF1DrawsTheDisplayOverThePausedFrame) {
  for (const char* tool : {"Xvfb", "xdotool", "ffmpeg"})
    if (!Installed(tool)) GTEST_FAIL() << tool << " is not installed (scripts/install-deps.sh installs it)";
  const VirtualScreen screen(kWidth, kHeight);
  std::vector<unsigned char> paused, pausedLater, withDisplay;
  bool pressed = false;
  std::string stuck;  // the step that never came, if one did not
  const auto pressKeys = [&](const ShowFolder& folder) {
    if (pressed || !screen.Run("xdotool search --name Quellbright")) return;
    pressed = true;
    const fs::path grab = folder.Path() / "grab.png";
    // The show is under way when most of the lower half changes in two grabs running: the
    // loading screen changes it once, as it appears, and then moves only its bar there,
    // while scene 13 at 60 s swirls over all of it.
    int changedInARow = 0;
    const auto showMoves = [&changedInARow](const auto& previous, const auto& latest) {
      const bool changed = Differing(previous, latest, kHeight / 2, kHeight) > size_t(kWidth) * (kHeight / 2) * 3 / 2;
      changedInARow = changed ? changedInARow + 1 : 0;
      return changedInARow == 2;
    };
    // Compared a second apart (below), so that a slow frame cannot pass for a paused one.
    const auto still = [](const auto& previous, const auto& latest) { return previous == latest; };
    const auto displayShown = [&](const auto&, const auto& latest) {
      return Differing(paused, latest, 0, kHeight / 2) > 5000;
    };
    if (!GrabUntil(screen, grab, 0.3, 90, showMoves)) stuck = "the show never started moving";
    screen.Run("xdotool search --name Quellbright windowfocus --sync");
    screen.Run("xdotool key space");
    if (stuck.empty()) {
      if (auto grabbed = GrabUntil(screen, grab, 1.0, 10, still)) paused = *grabbed;
      else stuck = "the window never held still after Space";
    }
    if (stuck.empty()) {
      Wait(0.5);
      pausedLater = screen.Grab(folder.Path() / "paused-later.png");
      screen.Run("xdotool key F1");
      if (auto grabbed = GrabUntil(screen, grab, 0.3, 10, displayShown)) withDisplay = *grabbed;
      else stuck = "F1 never drew the display";
    }
    screen.Run("xdotool key Escape");
  };
  ShowFolder folder(QB_PROGRAM, "window-keys");
  const ProgramOutcome outcome = RunProgram(folder.Program(), folder.Path(),
                                            {"-windowed", "-width:" + std::to_string(kWidth),
                                             "-height:" + std::to_string(kHeight), "-start:60", "-automation"},
                                            {{"DISPLAY", screen.Display()}, {"SDL_VIDEODRIVER", std::nullopt}}, 120,
                                            [&](pid_t) { pressKeys(folder); });
  ASSERT_TRUE(pressed) << outcome.Describe();
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
  ASSERT_EQ(stuck, "") << outcome.Describe();
  ASSERT_EQ(paused.size(), size_t(kWidth) * kHeight * 3);
  EXPECT_TRUE(pausedLater == paused) << "the paused window changed";
  // The display sits at the top left, well inside the upper half.
  EXPECT_EQ(Differing(paused, withDisplay, kHeight / 2, kHeight), 0u);
}

}  // namespace

// The keys in a real window, under Xvfb, pressed with xdotool and the screen read with
// ffmpeg's x11grab: Space pauses, and the window keeps presenting the paused frame; F1
// draws the display over the top of that same frame and leaves the rest as it was; Escape
// ends the run. A missing Xvfb, xdotool or ffmpeg fails it with the reason.
//
// Each step waits for what the X server says or the screen shows, not for a fixed time,
// until its deadline (deadline.h): first the window mapped (a window that never comes is
// told apart from one that comes late: created but never mapped, or none of that name on
// the display at all), then loading and running up to -start, which take seconds under the
// sanitizers; a key pressed during loading would pause the show on its first frame,
// before the test has seen it move.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "deadline.h"
#include "player_run.h"
#include "virtual_screen.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 640, kHeight = 480;

// Pixels that differ between two grabs, in rows [top, bottom).
size_t Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, int top, int bottom) {
  size_t count = 0;
  for (size_t i = size_t(top) * kWidth * 3; i < size_t(bottom) * kWidth * 3 && i < a.size() && i < b.size(); ++i)
    count += a[i] != b[i];
  return count;
}

// Grabs every `interval` seconds until `until(previous, latest)` holds or the deadline
// passes; gives the last grab when it held, and nothing when time ran out.
std::optional<std::vector<unsigned char>> GrabUntil(
    const VirtualScreen& screen, const fs::path& png, double interval, const Deadline& deadline,
    const std::function<bool(const std::vector<unsigned char>&, const std::vector<unsigned char>&)>& until) {
  std::vector<unsigned char> previous = screen.Grab(png);
  std::vector<unsigned char> latest;
  const bool held = deadline.Until(
      [&] {
        latest = screen.Grab(png);
        if (until(previous, latest)) return true;
        previous = std::move(latest);
        return false;
      },
      interval);
  if (!held) return std::nullopt;
  return latest;
}

TEST(WindowKeys, SpacePausesAndF1DrawsTheDisplayOverThePausedFrame) {
  for (const char* tool : {"Xvfb", "xdotool", "ffmpeg"})
    if (!Installed(tool)) GTEST_FAIL() << tool << " is not installed (scripts/install-deps.sh installs it)";
  const VirtualScreen screen(kWidth, kHeight);
  ASSERT_EQ(screen.Problem(), "");
  std::vector<unsigned char> paused, pausedLater, withDisplay;
  bool pressed = false;
  std::string stuck;  // the step that never came, if one did not
  const Deadline mapped("the program's window to be mapped on " + screen.Display(), 60);
  const auto pressKeys = [&](const ShowFolder& folder, pid_t program) {
    if (pressed || !stuck.empty()) return;
    const WindowState window = screen.Window("Quellbright");
    if (window != WindowState::kMapped) {
      if (!mapped.Passed()) return;
      stuck = mapped.Missed() + (window == WindowState::kNone ? ": the display has no window of that name"
                                                              : ": the window was made but never shown");
      kill(program, SIGTERM);  // nothing more to see
      return;
    }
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
    const Deadline moving("the show to start moving", 90);
    if (!GrabUntil(screen, grab, 0.3, moving, showMoves)) stuck = moving.Missed();
    screen.Run("xdotool search --name Quellbright windowfocus --sync");
    screen.Run("xdotool key space");
    if (stuck.empty()) {
      const Deadline held("the window to hold still after Space", 10);
      if (auto grabbed = GrabUntil(screen, grab, 1.0, held, still))
        paused = *grabbed;
      else
        stuck = held.Missed();
    }
    if (stuck.empty()) {
      // What a pause holds is judged over time: the same picture half a second on.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      pausedLater = screen.Grab(folder.Path() / "paused-later.png");
      screen.Run("xdotool key F1");
      const Deadline shown("F1 to draw the display", 10);
      if (auto grabbed = GrabUntil(screen, grab, 0.3, shown, displayShown))
        withDisplay = *grabbed;
      else
        stuck = shown.Missed();
    }
    screen.Run("xdotool key Escape");
  };
  ShowFolder folder(QB_PROGRAM, "window-keys");
  const ProgramOutcome outcome = RunProgram(folder.Program(), folder.Path(),
                                            {"-windowed", "-width:" + std::to_string(kWidth),
                                             "-height:" + std::to_string(kHeight), "-start:60", "-automation"},
                                            {{"DISPLAY", screen.Display()}, {"SDL_VIDEODRIVER", std::nullopt}}, 120,
                                            [&](pid_t program) { pressKeys(folder, program); });
  ASSERT_EQ(stuck, "") << outcome.Describe();
  ASSERT_TRUE(pressed) << "the program ended before its window was shown; " << outcome.Describe();
  EXPECT_TRUE(outcome.ExitedWith(0)) << outcome.Describe();
  ASSERT_EQ(paused.size(), size_t(kWidth) * kHeight * 3);
  EXPECT_TRUE(pausedLater == paused) << "the paused window changed";
  // The display sits at the top left, well inside the upper half.
  EXPECT_EQ(Differing(paused, withDisplay, kHeight / 2, kHeight), 0u);
}

}  // namespace

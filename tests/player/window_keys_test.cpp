// The keys in a real window, under Xvfb, pressed with xdotool and the screen read with
// ffmpeg's x11grab: Space pauses, and the window keeps presenting the paused frame; F1
// draws the display over the top of that same frame and leaves the rest as it was; Escape
// ends the run. A missing Xvfb, xdotool or ffmpeg fails it with the reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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

TEST(WindowKeys, SpacePausesAndF1DrawsTheDisplayOverThePausedFrame) {
  for (const char* tool : {"Xvfb", "xdotool", "ffmpeg"})
    if (!Installed(tool)) GTEST_FAIL() << tool << " is not installed (scripts/install-deps.sh installs it)";
  const VirtualScreen screen(kWidth, kHeight);
  std::vector<unsigned char> paused, pausedLater, withDisplay;
  bool pressed = false;
  const auto pressKeys = [&](const ShowFolder& folder) {
    if (pressed || !screen.Run("xdotool search --name Quellbright")) return;
    pressed = true;
    Wait(1.5);  // the show is under way
    screen.Run("xdotool search --name Quellbright windowfocus --sync");
    screen.Run("xdotool key space");
    Wait(0.5);
    paused = screen.Grab(folder.Path() / "paused.png");
    Wait(0.5);
    pausedLater = screen.Grab(folder.Path() / "paused-later.png");
    screen.Run("xdotool key F1");
    Wait(0.5);
    withDisplay = screen.Grab(folder.Path() / "display.png");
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
  ASSERT_EQ(paused.size(), size_t(kWidth) * kHeight * 3);
  EXPECT_TRUE(pausedLater == paused) << "the paused window changed";
  // The display sits at the top left, well inside the upper half.
  EXPECT_GT(Differing(paused, withDisplay, 0, kHeight / 2), 5000u);
  EXPECT_EQ(Differing(paused, withDisplay, kHeight / 2, kHeight), 0u);
}

}  // namespace

#include "capture/capture_progress.h"

#include <gtest/gtest.h>

namespace {

// The stretch 150 to 160 s at 10 frames a second: 100 frames.
CaptureProgress TenSeconds() {
  return CaptureProgress(150, 160, 0.1);
}

TEST(CaptureProgress, SaysHowFarHowFastAndHowLongStill) {
  CaptureProgress progress = TenSeconds();
  EXPECT_EQ(progress.Text(0, 0), "capture: 150.0 of 160.0 s (0 %), 0.0 fps, ?:?? left");
  EXPECT_EQ(progress.Text(20, 2), "capture: 152.0 of 160.0 s (20 %), 10 fps, 0:08 left");
  EXPECT_EQ(progress.Text(45, 9), "capture: 154.5 of 160.0 s (45 %), 6.8 fps, 0:08 left");
  EXPECT_EQ(progress.FinalText(40, 4, false), "capture: 154.0 of 160.0 s (40 %), 10 fps, took 0:04");
  EXPECT_EQ(progress.FinalText(98, 10, true), "capture: 160.0 of 160.0 s (100 %), 9.8 fps, took 0:10");
}

TEST(CaptureProgress, TheTimeLeftFollowsAChangeOfPaceGradually) {
  CaptureProgress progress(0, 271, 1.0 / 60);
  long frames = 0;
  double wall = 0;
  for (; wall < 60; wall += 0.5) frames += 5;  // 10 fps for a minute
  progress.Text(frames, wall);
  for (int step = 0; step < 20; ++step) progress.Text(frames, wall);
  // The pace doubles: one update later the estimate has moved, but far less than half.
  const std::string before = progress.Text(frames, wall);
  frames += 10;
  wall += 0.5;
  const std::string after = progress.Text(frames, wall);
  EXPECT_NE(before, after);
  EXPECT_NE(after.find(" 10 fps"), std::string::npos) << after;  // 10.5: moving slowly
  // A second's updates never go faster than every half second: the rate and the time
  // left hold still.
  const std::string soon = progress.Text(frames + 1, wall + 0.1);
  EXPECT_EQ(soon.substr(soon.find("), ")), after.substr(after.find("), ")));
}

}  // namespace

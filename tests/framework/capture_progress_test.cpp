#include "capture/capture_progress.h"

#include <gtest/gtest.h>

namespace {

// The stretch 150 to 160 s at 10 frames a second: 100 frames.
CaptureProgress TenSeconds() {
  return CaptureProgress(150, 160, 0.1);
}

TEST(CaptureProgress, SaysHowFarHowFastAndHowLongStill) {
  CaptureProgress progress = TenSeconds();
  EXPECT_EQ(progress.Text(0, 0), "capture:   0%, 0.0 fps, ?:?? left");
  EXPECT_EQ(progress.Text(20, 2), "capture:  20%, 10.0 fps, 0:08 left");
  EXPECT_EQ(progress.FinalText(40, 4, false), "capture:  40%, 10.0 fps, 0:04 in all");
  EXPECT_EQ(progress.FinalText(100, 10, true), "capture: 100%, 10.0 fps, 0:10 in all");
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
  EXPECT_NE(after.find(" 10.5 fps"), std::string::npos) << after;
  // A second's updates never go faster than every half second: the text holds still.
  EXPECT_EQ(progress.Text(frames + 1, wall + 0.1).substr(0, 26), after.substr(0, 26));
}

}  // namespace

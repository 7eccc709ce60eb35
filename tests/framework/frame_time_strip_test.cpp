#include "player/frame_time_strip.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

uint64_t Ticks(double seconds) {
  return static_cast<uint64_t>(std::llround(seconds * double(SDL_GetPerformanceFrequency())));
}

std::vector<long> Milliseconds(const std::vector<double>& seconds) {
  std::vector<long> milliseconds;
  for (double s : seconds) milliseconds.push_back(std::lround(s * 1000));
  return milliseconds;
}

// The scale grows in sixtieths of a second to hold the worst frame, marked at most four
// times: a 60 fps strip reads against 16.7 ms, a slow one against 100 ms steps.
TEST(FrameTimeStrip, TheScaleHoldsTheWorstFrameWithFewMarksInSixtieths) {
  const struct {
    double worst;
    long fullScale;  // ms
    std::vector<long> marks;
  } cases[] = {
      {0.0, 17, {17}},
      {0.010, 17, {17}},
      {1.0 / 60, 17, {17}},
      {0.040, 50, {17, 33, 50}},
      {0.0524, 67, {17, 33, 50, 67}},
      {0.0965, 100, {33, 67, 100}},
      {0.342, 400, {100, 200, 300, 400}},
  };
  const FrameTimeStrip strip;
  for (const auto& c : cases) {
    const FrameTimeStrip::Scale scale = strip.ScaleFor(c.worst);
    EXPECT_EQ(std::lround(scale.fullScale * 1000), c.fullScale) << c.worst;
    EXPECT_EQ(Milliseconds(scale.marks), c.marks) << c.worst;
  }
}

TEST(FrameTimeStrip, SaysTheLastMedianAndWorstOfTheLastThreeSeconds) {
  FrameTimeStrip strip;
  const uint64_t start = Ticks(100);
  // A slow frame of 0.5 s, then 3 s of 100 ms frames push it off; then frames of 40, 40,
  // 60, 20 and 50 ms.
  double at = 0;
  strip.NoteFrame(start);
  strip.NoteFrame(start + Ticks(at += 0.5));
  for (int i = 0; i < 30; ++i) strip.NoteFrame(start + Ticks(at += 0.1));
  for (double seconds : {0.040, 0.040, 0.060, 0.020, 0.050}) strip.NoteFrame(start + Ticks(at += seconds));
  const FrameTimeStrip::Summary summary = strip.Summarise();
  EXPECT_NEAR(summary.last, 0.050, 1e-6);
  EXPECT_NEAR(summary.median, 0.100, 1e-6);
  EXPECT_NEAR(summary.worst, 0.100, 1e-6);
  EXPECT_EQ(summary.lastSecondFrames, 13);  // 5 and the 8 of 100 ms that ended within the second
}

// A pause, a seek or -start's undrawn catch-up is a break: the time it took is no frame
// time and does not age the strip, so a seek while paused (one frame drawn after minutes)
// reads as before it, and the frame after the catch-up is no 800 ms spike.
TEST(FrameTimeStrip, ABreakIsLeftOutAndTheReadingsBeforeItSurvive) {
  FrameTimeStrip strip;
  const uint64_t start = Ticks(100);
  double at = 0;
  strip.NoteFrame(start);
  for (int i = 0; i < 20; ++i) strip.NoteFrame(start + Ticks(at += 0.025));
  const FrameTimeStrip::Summary before = strip.Summarise();
  strip.NoteBreak();
  strip.NoteFrame(start + Ticks(at += 120));  // drawn two minutes later
  const FrameTimeStrip::Summary after = strip.Summarise();
  EXPECT_NEAR(after.last, 0.025, 1e-6);
  EXPECT_NEAR(after.median, before.median, 1e-9);
  EXPECT_NEAR(after.worst, before.worst, 1e-9);
  EXPECT_EQ(after.lastSecondFrames, 20);
  EXPECT_EQ(strip.Frames().size(), 22u);
  // The frames after it follow on from the break's end.
  strip.NoteFrame(start + Ticks(at += 0.030));
  EXPECT_NEAR(strip.Summarise().last, 0.030, 1e-6);
  EXPECT_NEAR(strip.Summarise().worst, 0.030, 1e-6);
}

}  // namespace

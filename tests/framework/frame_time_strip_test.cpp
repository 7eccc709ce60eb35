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
  // A slow frame 4 s ago falls off; a pause (the break) is no frame time; then frames
  // of 40, 40, 60, 20 and 50 ms.
  strip.NoteFrame(start);
  strip.NoteFrame(start + Ticks(0.5));
  strip.NoteBreak();
  double at = 4.5;
  strip.NoteFrame(start + Ticks(at));
  for (double seconds : {0.040, 0.040, 0.060, 0.020, 0.050}) strip.NoteFrame(start + Ticks(at += seconds));
  const FrameTimeStrip::Summary summary = strip.SummaryAt(start + Ticks(at));
  EXPECT_NEAR(summary.last, 0.050, 1e-6);
  EXPECT_NEAR(summary.median, 0.040, 1e-6);
  EXPECT_NEAR(summary.worst, 0.060, 1e-6);
  EXPECT_EQ(summary.lastSecondFrames, 6);  // 4.5 s to 4.71 s
}

}  // namespace

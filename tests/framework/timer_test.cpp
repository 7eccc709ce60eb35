#include <DXUT.h>
#include <gtest/gtest.h>

#include "state/frame_clock.h"

namespace {

class ConstantFrameTimeTimer : public ::testing::Test {
 protected:
  void SetUp() override { UseConstantFrameTime(kStep); }
  void TearDown() override { UseConstantFrameTime(0); }
  // One frame's measurement, as the main loop makes it.
  void Frame(double& t, float& dt) {
    AdvanceFrameClock();
    t = timer.GetTime();
    dt = timer.GetElapsedTime();
  }
  static constexpr double kStep = 1.0 / 30.0;
  CDXUTTimer timer;
};

TEST_F(ConstantFrameTimeTimer, EveryFrameAdvancesByExactlyTheStep) {
  timer.Reset();
  double t = 0;
  float dt = 0;
  for (int frame = 1; frame <= 900; ++frame) {
    Frame(t, dt);
    EXPECT_FLOAT_EQ(dt, static_cast<float>(kStep));
  }
  // A multiple of the step, not a sum that drifts.
  EXPECT_DOUBLE_EQ(t, 900 * kStep);
}

TEST_F(ConstantFrameTimeTimer, ResetActsFromTheNextMeasurement) {
  timer.Reset();
  double t = 0;
  float dt = 0;
  for (int frame = 0; frame < 10; ++frame) Frame(t, dt);
  const double before = t;
  timer.Reset();  // in the middle of a frame: its measured t stays
  EXPECT_DOUBLE_EQ(t, before);
  Frame(t, dt);
  EXPECT_DOUBLE_EQ(t, kStep);
  EXPECT_FLOAT_EQ(dt, static_cast<float>(kStep));
  Frame(t, dt);
  EXPECT_DOUBLE_EQ(t, 2 * kStep);
}

TEST_F(ConstantFrameTimeTimer, AStoppedTimerStandsStillAndResumesWithoutAJump) {
  timer.Reset();
  double t = 0;
  float dt = 0;
  for (int frame = 0; frame < 3; ++frame) Frame(t, dt);
  timer.Stop();
  for (int frame = 0; frame < 5; ++frame) {
    Frame(t, dt);
    EXPECT_DOUBLE_EQ(t, 3 * kStep);
    EXPECT_EQ(dt, 0.0f);
  }
  timer.Start();
  Frame(t, dt);
  EXPECT_DOUBLE_EQ(t, 4 * kStep);
  EXPECT_FLOAT_EQ(dt, static_cast<float>(kStep));
}

TEST(RealClockTimer, MovesForwardWithTheMachine) {
  UseConstantFrameTime(0);
  CDXUTTimer timer;
  timer.Reset();
  const double start = timer.GetAbsoluteTime();
  while (timer.GetAbsoluteTime() == start) {
  }
  EXPECT_GT(timer.GetTime(), 0.0);
  EXPECT_GE(timer.GetElapsedTime(), 0.0f);
}

}  // namespace

#include <DXUT.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "fake_direct3d.h"
#include "state/frame_clock.h"
#include "state/heard_clock.h"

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

namespace {

// The global timer on the real clock while the audio says where the soundtrack is heard.
class HeardClock : public ::testing::Test {
 protected:
  void SetUp() override {
    UseConstantFrameTime(0);
    timer->Reset();
  }
  void TearDown() override {
    World().heardSoundtrack.reset();
    FollowHeardMusic();  // lets go of the clock
  }
  // Follows the music at `heard`; gives whether a frame would run and the time it reads.
  bool Follow(double heard, double& t) {
    World().heardSoundtrack = heard;
    const bool runs = FollowHeardMusic();
    t = timer->GetTime();
    return runs;
  }
  CDXUTTimer* timer = DXUTGetGlobalTimer();
};

TEST_F(HeardClock, MusicFarAheadIsJumpedTo) {
  double t = 0;
  EXPECT_TRUE(Follow(5.0, t));
  EXPECT_NEAR(t, 5.0, 0.005);
}

TEST_F(HeardClock, MusicFarBehindHoldsTheClockUntilItCatchesUpAndNeverRunsItBack) {
  double t = 0, ahead = 0;
  Follow(5.0, ahead);
  EXPECT_FALSE(Follow(4.0, t));  // a stalled device, a second behind: the picture waits
  EXPECT_GE(t, ahead);
  EXPECT_LT(t, ahead + 0.005);
  EXPECT_TRUE(Follow(ahead + 0.001, t));
  EXPECT_GE(t, ahead);
}

TEST_F(HeardClock, ASmallDifferenceIsSlewedAwayRatherThanJumped) {
  double t = 0, before = 0;
  Follow(5.0, before);
  SDL_Delay(20);
  const double running = timer->GetTime();
  EXPECT_TRUE(Follow(running + 0.02, t));  // 20 ms ahead after 20 ms: about 2 % of it is taken now
  EXPECT_GT(t, running);
  EXPECT_LT(t, running + 0.01);
}

TEST_F(HeardClock, ASmallDifferenceBehindSlowsTheClockButNeverHoldsTheFrame) {
  double t = 0, before = 0;
  Follow(5.0, before);
  SDL_Delay(20);
  const double running = timer->GetTime();
  for (int frame = 0; frame < 5; ++frame) {
    EXPECT_TRUE(Follow(running - 0.01, t)) << "frame " << frame;  // 10 ms behind: slewed
    EXPECT_GE(t, running);
  }
}

// Frames that take `lead` seconds from reading the clock to Present, against music heard
// in step with the machine's clock from 5 s on.
class HeardClockFrames : public HeardClock {
 protected:
  void SetUp() override {
    HeardClock::SetUp();
    began = Machine();
  }
  double Heard() const { return 5.0 + Machine() - began; }
  // One frame: follows the music, waits `lead`, presents; gives the time the frame read.
  double Frame(double lead) {
    double t = 0;
    Follow(Heard(), t);
    SDL_Delay(static_cast<Uint32>(lead * 1000));
    HeardFramePresented(t);
    return t;
  }
  static double Machine() {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
  }
  double began = 0;
};

TEST_F(HeardClockFrames, FramesSlowerTwiceInARowMoveTheClockAheadAtOnce) {
  for (int frame = 0; frame < 10; ++frame) Frame(0.002);
  Frame(0.030);
  Frame(0.030);
  double t = 0;
  Follow(Heard(), t);
  // Slewed over a second, a 28-ms longer lead would have moved the clock by under 2 ms.
  EXPECT_GT(t - Heard(), 0.020);
  EXPECT_LT(t - Heard(), 0.045);
}

TEST_F(HeardClockFrames, OneSlowFrameAloneMovesTheClockOnlyABit) {
  for (int frame = 0; frame < 10; ++frame) Frame(0.002);
  Frame(0.040);
  double t = 0;
  Follow(Heard(), t);
  EXPECT_LT(t - Heard(), 0.020);  // believed at once, it would be 40 ms ahead
}

TEST_F(HeardClockFrames, AfterAWaitTheClockGoesOnFromTheMusicItself) {
  double t = 0, standing = 0;
  Follow(5.0, standing);
  EXPECT_FALSE(Follow(4.96, t));  // a seek not yet through the device: the clock stands
  // Meanwhile the device is found to hold 20 ms less: the music moves on from 4.98.
  const double moving = Machine();
  const auto heard = [moving] { return 4.98 + Machine() - moving; };
  bool runs = false;
  for (int wait = 0; wait < 200 && !runs; ++wait) {
    SDL_Delay(1);
    runs = Follow(heard(), t);
  }
  ASSERT_TRUE(runs) << "the clock never went on";
  EXPECT_GE(t, standing);
  EXPECT_NEAR(t, heard(), 0.004);  // slewed from where it stood, it would go on 20 ms behind
}

TEST_F(HeardClock, NothingHeardLeavesTheClockToTheMachine) {
  double t = 0;
  Follow(5.0, t);
  World().heardSoundtrack.reset();
  EXPECT_TRUE(FollowHeardMusic());
  SDL_Delay(10);
  EXPECT_GT(timer->GetTime(), t + 0.009);
}

}  // namespace

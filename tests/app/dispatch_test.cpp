// The timeline: which scene each time shows, the 15/16 hand-over, the first frame and the end.
#include "frame/dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "app/callbacks.h"
#include "content/resources.h"
#include "show_fixture.h"
#include "state/framework_state.h"

namespace {

struct ScheduleCase {
  double t;
  int scene;
};

// Every bound and just either side of it; a shared bound goes to the later row.
const ScheduleCase kScheduleCases[] = {
    {0.0, 0},      {56.999, 0},   {57.0, 13},    {57.001, 13}, {70.999, 13},  {71.0, 15},    {71.001, 15},
    {99.499, 15},  {99.5, 1},     {99.501, 1},   {127.999, 1}, {128.0, 17},   {128.001, 17}, {155.999, 17},
    {156.0, 15},   {156.001, 15}, {170.999, 15}, {171.0, 18},  {171.001, 18}, {227.499, 18}, {227.5, 14},
    {227.501, 14}, {237.999, 14}, {238.0, 0},    {238.001, 0}, {271.0, 0},    {499.9, 0},
};

class Schedule : public ::testing::TestWithParam<ScheduleCase> {};

TEST_P(Schedule, PicksTheLaterRowAtEachSharedBound) {
  // No case expects -1, so a time that fell through to the previous scene would show up as a
  // failure.
  EXPECT_EQ(ScheduledScene(GetParam().t, -1), GetParam().scene) << "t = " << GetParam().t;
}

// "At56_999s": the time with its point as an underscore.
std::string TimeName(const ::testing::TestParamInfo<ScheduleCase>& info) {
  // The stream's default of six significant digits just holds 227.499; a finer step would be
  // rounded, and two cases could end up with the same name, which gtest rejects.
  std::ostringstream text;
  text << "At" << info.param.t << "s";
  std::string name = text.str();
  // gtest accepts only letters, digits and underscores in a parameter name.
  std::replace(name.begin(), name.end(), '.', '_');
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryBound, Schedule, ::testing::ValuesIn(kScheduleCases), TimeName);

// The case at 499.9 still gives scene 0, so 18 here can only be the previous scene passed in.
TEST(Schedule, KeepsThePreviousSceneBeyondTheLastRow) {
  EXPECT_EQ(ScheduledScene(500.5, 18), 18);
}

// The count alone decides between 15 and 16: scene 16 with a count of 10 goes back to 15. The
// other scenes ignore a count of 11.
TEST(HandOver, ShowsSixteenOnlyAboveTenAndOnlyInTheSharedWindows) {
  struct Case {
    int scene, flipCount, expected;
  } cases[] = {
      {15, 10, 15}, {15, 11, 16}, {16, 10, 15}, {16, 11, 16}, {15, -5, 15}, {0, 11, 0},
      {13, 11, 13}, {1, 11, 1},   {17, 11, 17}, {18, 11, 18}, {14, 11, 14},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HandOver(c.scene, c.flipCount), c.expected) << "scene " << c.scene << ", count " << c.flipCount;
}

class Dispatch : public ShowTest {
 protected:
  // The framework holds the device and its objects, as during the show.
  void HandDeviceToFramework() {
    CreateAndResetDevice();
    FrameworkState& state = Framework();
    state.device = &device;
    // The end-of-show test relies on these flags and the two callbacks: through them the shutdown
    // gets to release the device objects.
    state.deviceObjectsCreated = state.deviceObjectsReset = true;
    state.callbacks.deviceLost.function = OnDeviceLost;
    state.callbacks.deviceDestroyed.function = OnDeviceDestroyed;
  }
};

TEST_F(Dispatch, FirstFrameStartsTheMusicAndRunsAtTimeZeroWhateverTheLoadTook) {
  HandDeviceToFramework();
  size_t mark = device.log.Size();
  // A time of 300 s lies past the end at 271 s, so using it as it stands would quit the show
  // instead of drawing scene 0.
  SceneDispatch(&device, 300.0, 0.25f);  // the loading took longer than the whole show
  EXPECT_TRUE(g_bMusicStarted);
  EXPECT_FALSE(Framework().quitRequested);
  EXPECT_EQ(g_nScene, 0);
  CallLog frame;
  for (const std::string& line : device.log.Since(mark)) frame.Add(line);
  EXPECT_TRUE(
      frame.InOrder({"SetTransform(D3DTS_PROJECTION", "StartMainMusic()", "Clear(", "BeginScene()", "EndScene()"}))
      << frame;

  mark = device.log.Size();
  SceneDispatch(&device, 60.0, 0.25f);
  // The count covers the whole log, not just this frame, so 1 means the second frame did not start
  // the music again.
  EXPECT_EQ(device.log.CountPrefixed("StartMainMusic()"), 1u);
  EXPECT_EQ(g_nScene, 13);
}

TEST_F(Dispatch, EndsTheShowOnlyPastTwoSeventyOneAndTouchesNothingAfterward) {
  HandDeviceToFramework();
  // Skips the first-frame path, which would run at time zero and ignore the times passed below.
  g_bMusicStarted = true;

  SceneDispatch(&device, 271.0, 0.25f);
  EXPECT_FALSE(Framework().quitRequested);

  size_t mark = device.log.Size();
  // The smallest double above 271 pins the comparison as strictly greater: 271.0 itself still
  // draws a frame.
  SceneDispatch(&device, std::nextafter(271.0, 300.0), 0.25f);
  EXPECT_TRUE(Framework().quitRequested);
  EXPECT_EQ(DXUTGetExitCode(), 0);
  EXPECT_EQ(g_pQuadVB, nullptr);  // the shutdown released every device object
  std::vector<std::string> after = device.log.Since(mark);
  long lastRelease = -1;
  for (size_t i = 0; i < after.size(); ++i)
    if (after[i].find(".Release()") != std::string::npos) lastRelease = static_cast<long>(i);
  // Without a release in the log lastRelease would stay -1, and the loop below would start at 0
  // and report every line.
  ASSERT_GE(lastRelease, 0);
  // Each call logged after the last release fails the test with its own text, so the output names
  // what still touched the device.
  for (size_t i = static_cast<size_t>(lastRelease) + 1; i < after.size(); ++i) ADD_FAILURE() << after[i];
  EXPECT_EQ(device.Misuses(), std::vector<std::string>{});
}

TEST_F(Dispatch, HandsOverFromFifteenToSixteenOnTheBeatCounter) {
  HandDeviceToFramework();
  g_bMusicStarted = true;
  // At 80 s the schedule gives 15, so the counter alone makes the difference between this frame
  // and the next.
  g_nSceneFlipCount = 10;
  SceneDispatch(&device, 80.0, 0.25f);
  EXPECT_EQ(g_nScene, 15);
  g_nSceneFlipCount = 11;
  SceneDispatch(&device, 80.0, 0.25f);
  EXPECT_EQ(g_nScene, 16);
  // The counter is past 10, yet 100 s belongs to scene 1, which the hand-over leaves alone.
  SceneDispatch(&device, 100.0, 0.25f);
  EXPECT_EQ(g_nScene, 1);
}

}  // namespace

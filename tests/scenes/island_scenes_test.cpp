// Scenes 1 and 18 on the island: scene 1's cross-fade script and its two cameras, and
// scene 18's story of descent, landing, rest, lift-off and the following camera.
#include <cmath>

#include "draw/draw_patterns.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

using IslandScenesTest = SceneTest;

namespace {

struct Scene1Script {
  float clock;
  int phase;
  float fade;
  int camA;
};

Scene1Script CurrentScript() {
  return {g_fScene1Clock, g_nScene1Phase, g_fScene1Fade, g_nScene1CamA};
}

}  // namespace

TEST_F(IslandScenesTest, Scene1FirstFrameShowsViewAWithCameraAAtItsStart) {
  Frame(Scene1, 99.5, 0.02f);
  EXPECT_EQ(g_fScene1Clock, 0.02f);
  EXPECT_EQ(g_fScene1Fade, 0);
  EXPECT_EQ(Lines()[Index("Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFCCCCFF, 1, 0)") + 3],
            ViewLine(LookAt({10 * 0.02f - 400, 50, 120})));
  EXPECT_EQ(EffectFloats("Zarvel.fx", "g_fFadeAmnt"), (std::vector<float>{0, 1}));  // view B, then view A
  EXPECT_TRUE(device.log.InOrder({"SetTexture(0, " + TargetName(g_TargetD) + ")",
                                  "SetTexture(0, " + TargetName(g_TargetA) + ")", "SetTexture(0, og2.png)"}));
}

TEST_F(IslandScenesTest, Scene1ScriptMovesOnlyAboveItsThresholdsAndClampsAsItChangesPhase) {
  struct Case {
    const char* name;
    Scene1Script before;
    float dt;
    Scene1Script after;
  } cases[] = {
      {"no movement at exactly 5", {4.75f, 0, 0, 0}, 0.25f, {5, 0, 0, 0}},
      {"movement just above 5", {5, 0, 0, 0}, 0.25f, {5.25f, 0, 0.03125f, 0}},
      {"no movement at exactly 15", {14.75f, 1, 1, 1}, 0.25f, {15, 1, 1, 1}},
      {"fade out just above 15", {15, 1, 1, 1}, 0.25f, {15.25f, 1, 0.96875f, 1}},
      {"a long frame clamps to 1 and changes phase at once", {10, 0, 0.99f, 0}, 0.5f, {10.5f, 1, 1, 1}},
      {"a long frame clamps to 0 and ends the script", {20, 1, 0.01f, 1}, 0.5f, {20.5f, 2, 0, 2}},
      {"phase 1 holds until 15", {13, 1, 1, 1}, 0.5f, {13.5f, 1, 1, 1}},
      {"phase 2 changes nothing", {25, 2, 0, 2}, 0.5f, {25.5f, 2, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_fScene1Clock = c.before.clock;
    g_nScene1Phase = c.before.phase;
    g_fScene1Fade = c.before.fade;
    g_nScene1CamA = c.before.camA;
    Frame(Scene1, 110.0, c.dt);
    const Scene1Script after = CurrentScript();
    EXPECT_EQ(after.clock, c.after.clock);
    EXPECT_EQ(after.phase, c.after.phase);
    EXPECT_FLOAT_EQ(after.fade, c.after.fade);
    EXPECT_EQ(after.camA, c.after.camA);
  }
}

TEST_F(IslandScenesTest, Scene1DriftStopsForGoodWhenCameraALeavesItsFirstSetting) {
  Frames(Scene1, 100.0, 0.5f, 4);
  EXPECT_EQ(g_fScene1Drift, 20.f);
  g_nScene1CamA = 1;
  g_nScene1Phase = 1;
  g_fScene1Fade = 1;
  g_fScene1Clock = 10;
  const double t = 112.0;
  Frame(Scene1, t, 0.5f);
  EXPECT_EQ(g_fScene1Drift, 20.f);
  const long passA = Index("Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFCCCCFF, 1, 0)");
  EXPECT_EQ(Lines()[passA + 3], ViewLine(LookAt({float(120 * std::sin(t * 0.5)), 50, float(120 * std::cos(t * 0.5))})));
}

TEST_F(IslandScenesTest, Scene1SecondPassKeepsTheMaterialButSetsTheLightAgain) {
  Frame(Scene1, 105.0, 0.016f);
  EXPECT_EQ(device.log.CountPrefixed("SetMaterial("), 1u);
  EXPECT_EQ(device.log.CountPrefixed("SetLight(0, "), 2u);
  EXPECT_EQ(Count("LightEnable(0, TRUE)"), 2u);
  EXPECT_LT(device.log.IndexPrefixed("SetMaterial("), Index("fy_faen_ass.X.DrawSubset(0)"));
  EXPECT_EQ(Count("fy_faen_ass.X.DrawSubset(0)"), 2u);
  EXPECT_EQ(WorldsOf("kebab_for_you.X.DrawSubset(0)")[0]._42, -15.f);
}

// Scene 18 ---------------------------------------------------------------------------

TEST_F(IslandScenesTest, Scene18FirstFrameDescendsUnderAFullSky) {
  Frame(Scene18, 171.0, 0.05f);
  EXPECT_EQ(Lines()[1], "Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFCCCCFF, 1, 0)");
  EXPECT_EQ(g_fScene18Height, 500 - 0.05f * 40);
  EXPECT_EQ(g_fScene18EyeY, 400 - 0.05f * 35);
  EXPECT_EQ(Count("tsunami.X.DrawSubset(0)"), 1u);  // the flame at y scale 0; no plate
  EXPECT_EQ(WorldsOf("tsunami.X.DrawSubset(0)")[0]._22, 0.f);
  EXPECT_EQ(Count("SetTexture(0, cloud1.png)") + Count("SetTexture(0, cloud2.png)"), 50u);
}

TEST_F(IslandScenesTest, Scene18LandingSetsTheFlagAndAddsSpeedInTheSameFrame) {
  g_fScene18Height = 6;
  Frame(Scene18, 185.0, 0.05f);
  EXPECT_EQ(g_fScene18Height, 5.f);
  EXPECT_EQ(g_bScene18Launched, 1);
  EXPECT_FLOAT_EQ(g_fScene18Speed, 0.2f);
  EXPECT_FLOAT_EQ(g_fScene18LandTime, 0.05f);
}

TEST_F(IslandScenesTest, Scene18RestsBetweenSpeeds10And40ThenLiftsOff) {
  // dt = 0.25: the descent takes 10 units a frame and the speed grows by 1.
  struct Case {
    const char* name;
    float speed;
    float heightAfter;  // after the frame's descent, clamp and rise
  } cases[] = {
      {"below 10 it rests without spin", 5, 5},
      {"at 20 the rise only fights the descent", 20, 5 + 21 * 0.25f},
      {"at 39 the next frame's descent still wins", 38, 5 + 39 * 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_fScene18Height = 5;
    g_bScene18Launched = 1;
    g_fScene18Speed = c.speed;
    g_fScene18Spin = 0;
    Frame(Scene18, 200.0, 0.25f);
    EXPECT_FLOAT_EQ(g_fScene18Height, c.heightAfter);
    EXPECT_EQ(g_fScene18Spin, c.speed + 1 >= 10 ? 0.25f : 0.f);
    // The head was drawn at 5, before this frame's rise.
    EXPECT_EQ(WorldsOf("head.X.DrawSubset(0)")[0]._42, 5.f);
    EXPECT_EQ(Count("tsunami.X.DrawSubset(0)"), c.speed + 1 >= 10 ? 2u : 1u);
  }

  // Past 40 the head climbs from frame to frame: speed 48 nets 8 units a second.
  g_fScene18Height = 5;
  g_fScene18Speed = 48;
  Frames(Scene18, 200.0, 0.25f, 4);
  EXPECT_GT(g_fScene18Height, 5 + 4 * 0.25f * 8);
}

TEST_F(IslandScenesTest, Scene18CameraFollowsFromHeight22AndTheGreetingStopsAt4) {
  g_bScene18Launched = 1;
  g_fScene18Speed = 100;
  g_fScene18Height = 30;
  g_nScene18Greet = 3;
  g_fScene18GreetTimer = 5.9f;
  Frame(Scene18, 210.0, 0.25f);
  // Down 10, up 101 × 0.25: above 22, so the eye follows and the timer runs past 6.
  const float height = 30 - 10 + 101 * 0.25f;
  EXPECT_FLOAT_EQ(g_fScene18Height, height);
  EXPECT_FLOAT_EQ(g_fScene18EyeY, height - 17);
  EXPECT_EQ(g_nScene18Greet, 4);
  EXPECT_EQ(g_fScene18GreetTimer, 0.f);
  EXPECT_EQ(Count("SetTexture(0, greet5.png)"), 1u);

  g_fScene18GreetTimer = 7;
  Frame(Scene18, 210.25, 0.25f);
  EXPECT_EQ(g_nScene18Greet, 4);
  EXPECT_EQ(g_fScene18GreetTimer, 0.f);
  // The view was built from last frame's eye less this frame's descent.
  EXPECT_EQ(device.log.Prefixed("SetTransform(D3DTS_VIEW, ")[0],
            ViewLine(LookAt({-5, height - 17 - 0.25f * 35, -107}, {-18, height - 10, -102})));
}

TEST_F(IslandScenesTest, Scene18SkyDarkensFrom205AndNeverGoesBelowZero) {
  struct Case {
    double t;
    float rg, b, dt;
    const char* clear;
  } cases[] = {
      {204.9, 0.8f, 1.0f, 0.5f, "0xFFCCCCFF"},
      {205.0, 0.8f, 1.0f, 3.0f, "0xFFB2B2E5"},  // 0.7 and 0.9 of full, truncated
      {220.0, 0.01f, 0.01f, 1.0f, "0xFF000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    g_fScene18SkyRG = c.rg;
    g_fScene18SkyB = c.b;
    Frame(Scene18, c.t, c.dt);
    EXPECT_GE(g_fScene18SkyRG, 0.f);
    EXPECT_GE(g_fScene18SkyB, 0.f);
    EXPECT_EQ(Lines()[1], std::string("Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, ") + c.clear + ", 1, 0)");
  }
  EXPECT_EQ(g_fScene18SkyRG, 0.f);
}

// The scripts over their whole scenes, against the times their rates give.
TEST_F(IslandScenesTest, Scene1ScriptOverTheWholeScene) {
  const float dt = 1.0f / 30;
  std::vector<std::pair<double, float>> fades;  // scene second, fade
  for (int frame = 1; frame <= 855; ++frame) {
    Frame(Scene1, 99.5 + frame * double{dt}, dt);
    if (frame % 15 == 0) fades.emplace_back(frame / 30.0, g_fScene1Fade);
  }
  for (const auto& [second, fade] : fades) {
    SCOPED_TRACE(second);
    if (second < 4.9) {
      EXPECT_EQ(fade, 0);
    } else if (second > 5.5 && second < 12.5) {
      EXPECT_NEAR(fade, (second - 5) * 0.125, 0.01);
    } else if (second >= 13.5 && second <= 14.9) {
      EXPECT_EQ(fade, 1);
    } else if (second > 15.5 && second < 22.5) {
      EXPECT_NEAR(fade, 1 - (second - 15) * 0.125, 0.01);
    } else if (second >= 23.5) {
      EXPECT_EQ(fade, 0);
    }
  }
  EXPECT_EQ(g_nScene1Phase, 2);
  EXPECT_EQ(g_nScene1CamA, 2);
}

TEST_F(IslandScenesTest, Scene18StoryOverTheWholeScene) {
  const float dt = 0.1f;
  double landed = 0, flame = 0, following = 0;
  for (int frame = 1; frame <= 565; ++frame) {
    const double second = frame * double{dt};
    Frame(Scene18, 171.0 + second, dt);
    if (!landed && g_bScene18Launched) landed = second;
    if (!flame && g_fScene18Flame > 0) flame = second;
    if (landed && !following && g_fScene18Height >= 22) following = second;
    // Resting until the speed passes 40, ten seconds after landing: drawn at 5 each frame.
    if (landed && second - landed < 9.9) {
      ASSERT_EQ(WorldsOf("head.X.DrawSubset(0)")[0]._42, 5.f) << second;
    }
    // The eye the view was built from never goes below 10, even when the following camera
    // has set it lower since.
    D3DXMATRIX view = ParseMatrix(device.log.Prefixed("SetTransform(D3DTS_VIEW, ")[0].substr(26)), eye;
    D3DXMatrixInverse(&eye, nullptr, &view);
    ASSERT_GE(eye._42, 10.f - 1e-3f) << second;
  }
  EXPECT_NEAR(landed, 12.4, 0.1);
  EXPECT_NEAR(flame - landed, 2.5, 0.11);
  // Lift-off at 10 s, then 2 units per second squared of climb to gain the 17 units to 22,
  // less what one long frame's rise (speed × 0.1) already covers.
  EXPECT_NEAR(following - landed, 10 + std::sqrt(17.0 / 2), 0.6);
  EXPECT_EQ(g_nScene18Greet, 4);
  EXPECT_NEAR(g_fScene18SkyRG, 0.8 - 22.5 / 30, 0.01);  // 0.05 of full at the end
  EXPECT_NEAR(g_fScene18SkyB, 1.0 - 22.5 / 30, 0.01);
}

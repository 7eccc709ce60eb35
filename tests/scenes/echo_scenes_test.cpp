// Scenes 15 and 16: their camera orbits and beat steps, the echo trails (81 and 20 panels
// with their fades), and the hand-over between them through the dispatch.
#include <algorithm>
#include <cmath>

#include "draw/draw_patterns.h"
#include "frame/dispatch.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"
#include "value_names.h"

using EchoScenesTest = SceneTest;

namespace {

// The orbit view of pass A: the second view the frame sends (the backdrop's is first).
std::string OrbitViewLine(const CallLog& log) {
  return log.Prefixed("SetTransform(D3DTS_VIEW, ").at(1);
}

struct OrbitCase {
  int mode;
  D3DXVECTOR3 eye;
};

std::vector<OrbitCase> Orbits(float r, double t, bool scene16) {
  const float c = float(r * std::cos(t)), s = float(r * std::sin(t));
  return {{0, {0, 0, r}},
          {1, {c, 0, s}},
          {2, {scene16 ? r : 20, s, c}},
          {3, {s, 0, c}},
          {4, scene16 ? D3DXVECTOR3{c, s, r} : D3DXVECTOR3{r, s, r}}};
}

}  // namespace

TEST_F(EchoScenesTest, EachCameraModeHasItsOrbit) {
  const double t = 80.0;
  struct Scene {
    SceneFunction run;
    int* mode;
    float radius;
    bool scene16;
  } scenes[] = {{Scene15, &g_nScene15CamMode, 30, false}, {Scene16, &g_nScene16CamMode, 50, true}};
  for (const Scene& scene : scenes) {
    for (const OrbitCase& c : Orbits(scene.radius, t, scene.scene16)) {
      SCOPED_TRACE(testing::Message() << "radius " << scene.radius << " mode " << c.mode);
      *scene.mode = c.mode;
      Frame(scene.run, t, 0.016f);
      EXPECT_EQ(OrbitViewLine(device.log), ViewLine(LookAt(c.eye)));
    }
  }
}

TEST_F(EchoScenesTest, BeatAtExactlyTheThresholdMovesTheCameraFromTheNextFrame) {
  struct Scene {
    SceneFunction run;
    float* timer;
    int* mode;
    float radius;
    bool scene16;
  } scenes[] = {{Scene15, &g_fScene15BeatTimer, &g_nScene15CamMode, 30, false},
                {Scene16, &g_fScene16BeatTimer, &g_nScene16CamMode, 50, true}};
  for (const Scene& scene : scenes) {
    SCOPED_TRACE(scene.radius);
    g_nSceneFlipCount = 12;
    *scene.mode = 4;
    *scene.timer = 0.25f;
    SetSpectrum(1, 0.04f);
    Frame(scene.run, 80.0, 0.25f);  // the timer reaches exactly 0
    EXPECT_EQ(OrbitViewLine(device.log), ViewLine(LookAt(Orbits(scene.radius, 80.0, scene.scene16)[4].eye)));
    EXPECT_EQ(*scene.mode, 0);  // from mode 4 to 0
    EXPECT_EQ(g_nSceneFlipCount, 13);
    EXPECT_EQ(*scene.timer, 1.0f);
    Frame(scene.run, 80.25, 0.25f);
    EXPECT_EQ(OrbitViewLine(device.log), ViewLine(LookAt({0, 0, scene.radius})));
    EXPECT_EQ(g_nSceneFlipCount, 13);  // the timer holds the next beat off
  }
}

TEST_F(EchoScenesTest, SilenceTakesNoBeatAndDarkensEveryEchoPanel) {
  SetSpectrum(31, 0);
  Frames(Scene15, 71.0, 0.5f, 10);
  EXPECT_EQ(g_nScene15CamMode, 3);
  EXPECT_EQ(g_nSceneFlipCount, 0);
  const std::vector<float> fades = EffectFloats("Fade.fx", "g_fFadeAmnt");
  ASSERT_EQ(fades.size(), 82u);  // the glow panel, then the trail
  for (size_t i = 1; i < fades.size(); ++i) EXPECT_EQ(fades[i], 0.f);
}

TEST_F(EchoScenesTest, EchoTrailsHave81And20PanelsEndingAtTheirLastStep) {
  struct Case {
    SceneFunction run;
    size_t panels;
    float lastK;
    float lastFade;
    const char* lightDir;
  } cases[] = {
      {Scene15, 81, 3.9999974f, 0.5f * 3 * (1.5f - 3.9999974f), "(1, 0, 0), 12)"},
      {Scene16, 20, 0.9500002f, (1.3f - 0.9500002f) * 0.5f * 3, "(1, 0, 0.25), 12)"},
  };
  SetSpectrum(31, 0.5f);
  g_nSceneFlipCount = 12;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panels);
    Frame(c.run, 90.0, 0.016f);
    const std::string trailTexture = "SetTexture(0, " + TargetName(g_TargetB) + ")";
    const std::vector<D3DXMATRIX> panels = WorldsOf("kebab_for_you.X.DrawSubset(0)");
    ASSERT_EQ(Count(trailTexture), c.panels);
    ASSERT_EQ(panels.size(), c.panels + 3);  // after the backdrop, the screen and the glow panel
    EXPECT_EQ(panels[3]._43, 10.25f);
    EXPECT_EQ(panels.back()._43, 10.25f - 20 * c.lastK);
    EXPECT_EQ(panels.back()._41, 2.f);
    EXPECT_EQ(panels.back()._42, 1.5f);
    // The screen panel, then the glow panel and the trail, all with the scene's light.
    EXPECT_EQ(EffectValues("Zarvel.fx", "SetValue", "g_LightDir"), std::vector<std::string>(1, c.lightDir));
    EXPECT_EQ(EffectValues("Fade.fx", "SetValue", "g_LightDir"), std::vector<std::string>(c.panels + 1, c.lightDir));
    const std::vector<float> fades = EffectFloats("Fade.fx", "g_fFadeAmnt");
    EXPECT_EQ(fades.front(), 1.0f);  // the glow panel
    EXPECT_FLOAT_EQ(fades[1], c.panels == 81 ? 0.5f * 3 * 1.5f : 1.3f * 0.5f * 3);
    EXPECT_FLOAT_EQ(fades.back(), c.lastFade);
    // One additive blend for the glow panel and the trail, none inside them.
    const long screenEnd = Index("Zarvel.fx.End()");
    EXPECT_EQ(Lines()[screenEnd + 1], "SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)");
    EXPECT_EQ(Lines()[screenEnd + 3], "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE)");
    EXPECT_EQ(std::count(Lines().begin() + screenEnd, Lines().end(), "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE)"),
              1);
  }
}

TEST_F(EchoScenesTest, Scene16ResetsTheCounterOnItsTwentiethBeat) {
  g_nSceneFlipCount = 19;
  g_fScene16BeatTimer = 0;
  SetSpectrum(1, 0.5f);
  Frame(Scene16, 90.0, 0.016f);
  EXPECT_EQ(g_nSceneFlipCount, 0);
  EXPECT_EQ(HandOver(15, g_nSceneFlipCount), 15);
}

TEST_F(EchoScenesTest, Scene16FigureUsesTheTargetProjectionWhileTheDeviceKeepsGMProj) {
  const double t = 90.0;
  Frame(Scene16, t, 0.016f);
  const float a = float(t * 0.5);
  const D3DXMATRIX world = WorldMatrix({.rotation = {a, a, a}, .scale = {0.3f, 0.3f, 0.3f}});
  const D3DXMATRIX view = ParseMatrix(OrbitViewLine(device.log).substr(26));
  const D3DXMATRIX projection = TargetProjection(kFovHalfPi);
  D3DXMATRIX wvp;
  D3DXMatrixMultiply(&wvp, &world, &view);
  D3DXMatrixMultiply(&wvp, &wvp, &projection);
  const std::vector<std::string> figures = EffectValues("Drovane.fx", "SetMatrix", "g_mWorldViewProjection");
  ASSERT_EQ(figures.size(), 5u);  // once in A, twice in B and C
  EXPECT_EQ(figures[0], FormatMatrix(wvp) + ")");
  EXPECT_EQ(EffectFloats("Drovane.fx", "g_fTime"), std::vector<float>(5, float(t)));
  EXPECT_EQ(CountContaining("Drovane.fx.SetFloat(g_fFadeAmnt"), 0u);
  // The device projection in force at the figure draw is g_mProj.
  const long figure = Index("hot_teen.X.DrawSubset(0)");
  std::string deviceProjection;
  for (long i = 0; i < figure; ++i)
    if (Lines()[i].rfind("SetTransform(D3DTS_PROJECTION", 0) == 0) deviceProjection = Lines()[i];
  EXPECT_EQ(deviceProjection, "SetTransform(D3DTS_PROJECTION, " + FormatMatrix(Perspective(kFov07Pi, 1, 0.1f)) + ")");
}

// A loud bin 1 every other frame across the first window, through the dispatch: the timers
// allow a beat a second, scene 15 takes 11 (two seconds before its first), scene 16 nine
// (three before its first), and each hand-over shows from the frame after the beat that
// crossed it.
TEST_F(EchoScenesTest, HandOverFollowsTheBeatCounterAcrossTheWindow) {
  g_bMusicStarted = true;
  const float dt = 0.125f;
  int previousScene = 0, previousCount = 0;
  std::vector<int> stints;  // beats taken in each stint, ended by a change of scene
  int beatsInStint = 0;
  for (int frame = 0;; ++frame) {
    const double t = 71.0 + frame * double{dt};
    if (t >= 99.5) break;
    SetSpectrum(1, frame % 2 == 0 ? 0.05f : 0.0f);
    const int countBefore = g_nSceneFlipCount;
    SceneDispatch(&device, t, dt);
    device.log.Clear();
    ASSERT_EQ(g_nScene, countBefore > 10 ? 16 : 15) << "t " << t;
    if (frame > 0 && g_nScene != previousScene) {
      stints.push_back(beatsInStint);
      beatsInStint = 0;
      // The scene changed because the previous frame's beat crossed the threshold.
      EXPECT_EQ(countBefore, previousScene == 15 ? 11 : 0) << "t " << t;
    }
    if (g_nSceneFlipCount != previousCount) ++beatsInStint;
    previousScene = g_nScene;
    previousCount = g_nSceneFlipCount;
  }
  EXPECT_EQ(stints, (std::vector<int>{11, 9}));
  EXPECT_EQ(previousScene, 15);  // the third stint is cut short by the end of the window
}

TEST_F(EchoScenesTest, FramesRenderTargetsABCThenComposeTheBackBuffer) {
  struct Case {
    SceneFunction run;
    int flipCount;
    std::vector<std::string> figureTextures;  // stage 0 at each figure draw, A then B then C
    size_t trail;
    bool centreQuad;
  } cases[] = {
      {Scene15, 0, {"env.jpg", "blend.jpg", "env.jpg", "glow.jpg", "black.jpg"}, 81, true},
      {Scene16, 12, {"blend.jpg", "blend.jpg", "blend.jpg", "blend.jpg", "blend.jpg"}, 20, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trail);
    g_nSceneFlipCount = c.flipCount;
    Frame(c.run, 85.0, 0.016f);
    const std::string figure = c.trail == 81 ? "pemmick.X.DrawSubset(0)" : "hot_teen.X.DrawSubset(0)";
    const std::string quad = "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)", panel = "kebab_for_you.X.DrawSubset(0)";
    std::vector<std::string> expected = {
        panel, "tsunami.X.DrawSubset(0)", "tsunami.X.DrawSubset(0)", figure, quad, figure, figure, figure, figure,
        panel};
    expected.insert(expected.end(), 1 + c.trail, panel);
    if (c.centreQuad) expected.push_back(quad);
    EXPECT_EQ(Draws(), expected);

    std::vector<std::string> textures;
    std::string current;
    for (const std::string& line : Lines()) {
      if (line.rfind("SetTexture(0, ", 0) == 0) current = line.substr(14, line.size() - 15);
      if (line == figure) textures.push_back(current);
    }
    EXPECT_EQ(textures, c.figureTextures);

    const auto passStart = [&](const RenderTarget& target) {
      return device.log.IndexPrefixed(device.recorder.NameOf(target.pRenderToSurface) + ".BeginScene(");
    };
    EXPECT_LT(passStart(g_TargetA), passStart(g_TargetB));
    EXPECT_LT(passStart(g_TargetB), passStart(g_TargetC));
    EXPECT_LT(passStart(g_TargetC), Index("BeginScene()"));
    EXPECT_EQ(Lines()[Index("BeginScene()") - 1],
              "Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0)");
  }
}

// Scene 13: the picture card's peak hold (triggered by bin 90, valued from bin 31), the
// number card's timer and beat step up to number 4's picture, and the spin sum.
#include <cmath>

#include "draw/draw_patterns.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

using Scene13Test = SceneTest;

TEST_F(Scene13Test, FirstFrameTriggersThePictureAndStartsTheCards) {
  SetSpectrum(90, 0);
  SetSpectrum(31, 0.05f);
  Frame(Scene13, 57.0, 0.03f);
  EXPECT_FLOAT_EQ(g_fScene13PictureFade, 0.05f * 20 - 0.03f * 0.33333334f);
  EXPECT_FLOAT_EQ(g_fScene13CoverFade, 1 - 0.03f * 0.2f);
  EXPECT_FLOAT_EQ(g_fScene13NumberZ, -2.03f);
  EXPECT_FLOAT_EQ(g_fScene13NumberFade, -0.3f + 0.03f * 0.125f);
  EXPECT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt"),
            (std::vector<float>{g_fScene13PictureFade, g_fScene13CoverFade, g_fScene13NumberFade}));
  EXPECT_TRUE(
      device.log.InOrder({"SetTexture(0, skarvemoen.jpg)", "SetTexture(0, black.jpg)", "SetTexture(0, 1.png)"}));
}

TEST_F(Scene13Test, PeakHoldComparesBin90AndTakesBin31) {
  struct Case {
    const char* name;
    float before, bin90, bin31, after;
  } cases[] = {
      {"bin 90 at the held value re-triggers from bin 31", 2.0f, 0.1f, 0.3f, 6.0f - 0.1f / 3},
      {"a louder bin 31 alone does not trigger", 2.0f, 0.09f, 0.9f, 2.0f - 0.1f / 3},
      {"decay below zero is held at zero", 0.02f, 0.0f, 0.0f, 0.0f},
      {"a trigger with bin 31 silent drops to zero", 3.0f, 0.5f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_fScene13PictureFade = c.before;
    SetSpectrum(90, c.bin90);
    SetSpectrum(31, c.bin31);
    Frame(Scene13, 60.0, 0.1f);
    EXPECT_NEAR(g_fScene13PictureFade, c.after, 1e-5);
    EXPECT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt")[0], g_fScene13PictureFade);
  }
}

TEST_F(Scene13Test, CounterStepsOnALoudFrameOnceItsTimerHasRunOut) {
  SetSpectrum(1, 1.0f);
  // 3 s of timer at half rate: 23 frames of 0.25 s leave it at 0.125, however loud bin 1
  // is; the 24th brings it to exactly 0, which is run out.
  Frames(Scene13, 57.0, 0.25f, 23);
  EXPECT_EQ(g_nScene13Number, 1);
  EXPECT_EQ(g_fScene13BeatTimer, 0.125f);
  Frames(Scene13, 63.0, 0.25f, 1);
  EXPECT_EQ(g_nScene13Number, 2);
  EXPECT_EQ(g_fScene13BeatTimer, 1.0f);
  EXPECT_EQ(Count("SetTexture(0, 2.png)"), 1u);  // the new number shows in its own frame

  // Run out, it waits in quiet frames with the timer going negative, then steps at 0.05.
  g_fScene13BeatTimer = 0.01f;
  SetSpectrum(1, 0.049f);
  Frames(Scene13, 64.0, 0.1f, 3);
  EXPECT_EQ(g_nScene13Number, 2);
  EXPECT_LT(g_fScene13BeatTimer, -0.1f);
  SetSpectrum(1, 0.05f);
  Frames(Scene13, 64.3, 0.1f, 1);
  EXPECT_EQ(g_nScene13Number, 3);
  EXPECT_EQ(g_fScene13BeatTimer, 1.0f);
}

TEST_F(Scene13Test, NumberFourAndAboveShowFourAndOnlyFadeOut) {
  struct Case {
    int number;
    const char* texture;
    float fadeStep;
  } cases[] = {{1, "1.png", 0.0125f}, {3, "3.png", 0.0125f}, {4, "4.png", -0.025f}, {7, "4.png", -0.025f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    g_nScene13Number = c.number;
    g_fScene13BeatTimer = 5;
    g_fScene13NumberFade = 0.5f;
    Frame(Scene13, 65.0, 0.1f);
    EXPECT_EQ(device.TextureName(0), c.texture);
    EXPECT_FLOAT_EQ(g_fScene13NumberFade, 0.5f + c.fadeStep);
  }
}

TEST_F(Scene13Test, EachSphereLayerAddsBin31BeforeItIsDrawn) {
  const double t = 60.0;
  g_fScene13SpinSum = 1.0f;
  SetSpectrum(31, 0.25f);
  Frame(Scene13, t, 0.016f);
  EXPECT_EQ(g_fScene13SpinSum, 1.75f);
  const std::vector<D3DXMATRIX> layers = WorldsOf("sphere.X.DrawSubset(0)");
  ASSERT_EQ(layers.size(), 3u);
  const float p = float(t * 0.5), q = float(t / 3), s = float(t * 0.25);
  const float spin = float(t * 0.2 + 1.75 * -0.2);  // the sum after the third addition
  const D3DXMATRIX inner = WorldMatrix({.rotation = {q, p, spin}, .scale = {0.9f, 0.9f, 0.9f}});
  const D3DXMATRIX outer = WorldMatrix({.rotation = {p, q, s}, .scale = {1.3f, 1.3f, 1.3f}});
  for (int k = 0; k < 16; ++k) {
    EXPECT_EQ(layers[0].m[k / 4][k % 4], outer.m[k / 4][k % 4]);
    EXPECT_EQ(layers[2].m[k / 4][k % 4], inner.m[k / 4][k % 4]);
  }
}

TEST_F(Scene13Test, MiddleLayerAddsAndTheInnerInheritsItsBlend) {
  Frame(Scene13, 60.0, 0.016f);
  const std::vector<std::string>& lines = Lines();
  const long second = Index("Test.fx.BeginPass(0)", Index("Test.fx.End()") + 1);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + second + 1, lines.begin() + second + 4),
            (std::vector<std::string>{"SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)",
                                      "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)",
                                      "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE)"}));
  // The inner layer, from its parameters to its end, sets no blend state of its own.
  const long third = Index("Test.fx.End()", Index("Test.fx.End()") + 1) + 1;
  const long thirdEnd = Index("Test.fx.End()", third);
  for (long i = third; i < thirdEnd; ++i) EXPECT_EQ(lines[i].find("BLEND"), std::string::npos) << lines[i];
  // Then the ordinary blend, the card projection, no fog, a fresh depth buffer.
  EXPECT_TRUE(device.log.InOrder({"SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)",
                                  "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)",
                                  "SetTransform(D3DTS_PROJECTION", "SetRenderState(D3DRS_FOGENABLE, FALSE)",
                                  "Clear(0, NULL, D3DCLEAR_ZBUFFER, 0x00000000, 1, 0)", "Fade.fx.SetValue"}));
}

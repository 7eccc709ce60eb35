// Scene 0: the frame-counted title script and its branches, the panel fade, the sections
// by the clock with their bounds, the tunnel's two camera paths, rings and leaves.
#include <cmath>

#include "content/scatter.h"
#include "draw/draw_patterns.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

using Scene0Test = SceneTest;

namespace {

// Aggregate copy of the four fade globals, so a case table can write a state as {title 1, title 2,
// title 3, figure fade-out}; reordering the members would silently shift every row below.
struct TitleFades {
  float title1, title2, title3, figureFadeOut;
};

TitleFades CurrentTitleFades() {
  return {g_fScene0Title1Fade, g_fScene0Title2Fade, g_fScene0Title3Fade, g_fScene0FigureFadeOut};
}

void SetTitleFades(const TitleFades& f) {
  g_fScene0Title1Fade = f.title1;
  g_fScene0Title2Fade = f.title2;
  g_fScene0Title3Fade = f.title3;
  g_fScene0FigureFadeOut = f.figureFadeOut;
}

}  // namespace

// The script counts frames, not seconds: 99 frames leave every fade at its start, and the
// hundredth moves title 1 down and title 2 up by dt / 8 = 0.02 / 8 = 0.0025.
TEST_F(Scene0Test, TitleScriptStartsOnTheHundredthFrame) {
  Frames(Scene0, 1.0, 0.02f, 99);
  EXPECT_EQ(g_nScene0TitleFrames, 99);
  // Frames keeps only the last frame's log, so this is frame 99 alone. The last 0 is the figure,
  // whose level is silent here.
  EXPECT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt"), (std::vector<float>{1, 0, 0, 0}));  // three cards, figure
  Frames(Scene0, 3.0, 0.02f, 1);
  EXPECT_FLOAT_EQ(g_fScene0Title1Fade, 1 - 0.0025f);
  EXPECT_FLOAT_EQ(g_fScene0Title2Fade, 0.0025f);
  EXPECT_EQ(g_fScene0Title3Fade, 0);
  // The cards show the fades of this frame's script step.
  EXPECT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt"),
            (std::vector<float>{g_fScene0Title1Fade, g_fScene0Title2Fade, 0, 0}));
}

// The branches run in sequence on already changed values. In the third case title 3 first rises
// from 0.09 to 0.1025, which passes 0.1, so title 2 gains 0.0125 and loses 0.05 in the same step:
// 1 becomes 0.9625. In the fifth, title 3 only gets to 0.0625, so title 2 keeps its rise to
// -2.4875, while being below -2 still takes 0.05 off title 3.
TEST_F(Scene0Test, TitleScriptBranchesSeeTheValuesChangedBeforeThem) {
  // One step with dt = 0.1: a = 0.0125, title 2 falls by 0.05, title 3 by 0.05, fade-out +0.025.
  struct Case {
    const char* name;
    TitleFades before, after;
  } cases[] = {
      {"title 2 reaches 1.5 and starts title 3", {1, 1.49f, 0, 0}, {0.9875f, 1.5025f, 0.0125f, 0}},
      {"title 3 keeps rising once above 0", {0, 1, 0.05f, 0}, {-0.0125f, 1.0125f, 0.0625f, 0}},
      {"title 3 at 0.1 pulls title 2 down", {0, 1, 0.09f, 0}, {-0.0125f, 0.9625f, 0.1025f, 0}},
      {"title 2 passing -2 lowers title 3 and fades the figure",
       {0, -1.99f, 1, 0},
       {-0.0125f, -2.0275f, 0.9625f, 0.025f}},
      {"below -2 with title 3 under 0.1", {0, -2.5f, 0.05f, 0.5f}, {-0.0125f, -2.4875f, 0.0125f, 0.525f}},
      {"title 3 negative only falls", {0, -2.5f, -0.5f, 1}, {-0.0125f, -2.4875f, -0.55f, 1.025f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Well past the hundredth frame, so the single frame below runs one script step. The globals
    // carry over between cases, hence the full set on each pass.
    g_nScene0TitleFrames = 500;
    SetTitleFades(c.before);
    Frame(Scene0, 20.0, 0.1f);
    const TitleFades after = CurrentTitleFades();
    EXPECT_NEAR(after.title1, c.after.title1, 1e-6);
    EXPECT_NEAR(after.title2, c.after.title2, 1e-6);
    EXPECT_NEAR(after.title3, c.after.title3, 1e-6);
    EXPECT_NEAR(after.figureFadeOut, c.after.figureFadeOut, 1e-6);
  }
}

// The figure's fade is bin 90 times 20 less the fade-out, here 0.2 - 0.5 = -0.3. It is passed on
// unclamped, and the figure is still drawn.
TEST_F(Scene0Test, QuietMusicGivesTheFigureANegativeFade) {
  // This frame is the first one counted, so the title script has not begun and the 0.5 reaches the
  // draw unchanged.
  g_fScene0FigureFadeOut = 0.5f;
  SetSpectrum(90, 0.01f);
  Frame(Scene0, 20.0, 0.016f);
  EXPECT_FLOAT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt").back(), 0.01f * 20 - 0.5f);
  ASSERT_EQ(Count("orlenk.X.DrawSubset(0)"), 1u);
  // Translation sits in the fourth row of a Direct3D matrix, so _41 is x and _43 is z.
  const D3DXMATRIX figure = WorldsOf("orlenk.X.DrawSubset(0)")[0];
  EXPECT_EQ(figure._41, 10.f);
  EXPECT_EQ(figure._43, -10.f);
}

// From the thirtieth frame on, each frame adds its own dt: 0.02, then 0.02 + 0.03 = 0.05. The
// clock argument stays at 2.0 for both, which shows that the fade does not follow it.
TEST_F(Scene0Test, PanelFadeGrowsFromTheThirtiethFrame) {
  Frames(Scene0, 1.0, 0.02f, 29);
  // Comparing the whole vector also demands that the parameter is set exactly once in the frame.
  EXPECT_EQ(EffectFloats("Zarvel.fx", "g_fFadeAmnt"), std::vector<float>{0});
  Frames(Scene0, 2.0, 0.02f, 1);
  EXPECT_EQ(EffectFloats("Zarvel.fx", "g_fFadeAmnt"), std::vector<float>{0.02f});
  Frames(Scene0, 2.0, 0.03f, 1);
  ASSERT_EQ(EffectFloats("Zarvel.fx", "g_fFadeAmnt").size(), 1u);
  EXPECT_FLOAT_EQ(EffectFloats("Zarvel.fx", "g_fFadeAmnt")[0], 0.05f);
}

TEST_F(Scene0Test, SectionsFollowTheClockWithInclusiveBounds) {
  struct Case {
    double t;
    size_t titleCards, orbitFigures, rings, leaves, signs;
  } cases[] = {
      {10.0, 1, 0, 0, 0, 0},    {28.7, 1, 1, 0, 50, 0},   {30.0, 0, 1, 0, 50, 0},   {36.5, 0, 1, 0, 50, 1},
      {42.7, 0, 1, 25, 100, 1}, {50.0, 0, 0, 25, 50, 1},  {150.0, 0, 0, 25, 50, 1}, {150.001, 0, 0, 25, 50, 0},
      {36.499, 0, 1, 0, 50, 0}, {250.0, 0, 0, 25, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Frame(Scene0, c.t, 0.016f);
    EXPECT_EQ(Count("SetTexture(0, start1.png)"), c.titleCards);
    EXPECT_EQ(Count("SetTexture(0, start3.png)"), c.titleCards);
    EXPECT_EQ(Count("faen_til_mas_da.X.DrawSubset(0)"), c.orbitFigures);
    EXPECT_EQ(Count("ring.X.DrawSubset(0)"), c.rings);
    EXPECT_EQ(Count("SetTexture(0, leaf.png)"), c.leaves);
    EXPECT_EQ(Count("SetTexture(0, bbb.png)"), c.signs);
  }
}

// Both sections draw in one frame at a shared bound, so their order decides which state the later
// one starts from. At 42.7 the orbit's fog must be switched off before the first ring is drawn.
TEST_F(Scene0Test, AtTheSharedBoundsTheEarlierSectionDrawsFirst) {
  Frame(Scene0, 28.7, 0.016f);
  EXPECT_TRUE(device.log.InOrder({"SetTexture(0, start3.png)", "orlenk.X.DrawSubset(0)",
                                  "faen_til_mas_da.X.DrawSubset(0)", "SetTexture(0, leaf.png)"}));
  Frame(Scene0, 42.7, 0.016f);
  EXPECT_TRUE(device.log.InOrder(
      {"faen_til_mas_da.X.DrawSubset(0)", "SetRenderState(D3DRS_FOGENABLE, FALSE)", "ring.X.DrawSubset(0)"}));
  // The sign comes last, over the panel, blended only around its own draw.
  EXPECT_TRUE(device.log.InOrder({"kebab_for_you.X.DrawSubset(0)", "SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)",
                                  "SetTexture(0, bbb.png)", "kebab_for_you.X.DrawSubset(0)",
                                  "SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)"}));
}

// Before 100.7 the eye slides along the z axis while its target swings around; from 100.7 on, the
// eye circles the axis at radius 40 and looks at a point on it. The pair 100.69999 and 100.7 pins
// the switch and gives the bound itself to the second path.
TEST_F(Scene0Test, TunnelCameraSwitchesPathAtExactly100Point7) {
  struct Case {
    double t;
    D3DXVECTOR3 eye, at;
  };
  // Positions are worked out in double and narrowed to float last, because the check below
  // compares printed text and a differently rounded value could print differently.
  const auto first = [](double t) {
    return Case{t,
                {0, 0, float(-90 * std::sin(t))},
                {float(20 * std::sin(t)), float(40 * std::cos(t)), float(-100 * std::sin(0.5 * t))}};
  };
  const auto second = [](double t) {
    return Case{t, {float(-40 * std::cos(t)), float(-40 * std::sin(t)), 0}, {0, 0, float(-100 * std::sin(0.5 * t))}};
  };
  for (const Case& c : {first(50.0), first(100.69999), second(100.7), second(250.0)}) {
    SCOPED_TRACE(c.t);
    Frame(Scene0, c.t, 0.016f);
    // The first view the frame sends is the tunnel's; the panel's follows.
    EXPECT_EQ(device.log.Prefixed("SetTransform(D3DTS_VIEW")[0], ViewLine(LookAt(c.eye, c.at)));
  }
}

// The rings stand at z = -120, -110, up to 120. Each turns by 2 * sin(t + z / 2), so neighbours
// are 5 radians apart in phase, which makes the twist.
TEST_F(Scene0Test, TwentyFiveRingsTwistAlongTheTunnel) {
  const double t = 60.0;
  Frame(Scene0, t, 0.016f);
  const std::vector<D3DXMATRIX> rings = WorldsOf("ring.X.DrawSubset(0)");
  ASSERT_EQ(rings.size(), 25u);
  // Width and height pulse together between 0.02 and 0.08, while the depth scale stays at 0.05.
  const float s = float(0.05 + 0.03 * std::sin(t + 0.5));
  for (int i = 0; i < 25; ++i) {
    const float z = -120.f + 10 * i;
    SCOPED_TRACE(z);
    const D3DXMATRIX expected = WorldMatrix(
        {.rotation = {0, 0, float(2 * std::sin(t + 0.5f * z))}, .scale = {s, s, 0.05f}, .translation = {{0, 0, z}}});
    // Equality is exact, so regrouping the sums or changing float to double in the expected values
    // can fail the test with no change in the scene. The index k walks the matrix row by row.
    for (int k = 0; k < 16; ++k) EXPECT_EQ(rings[i].m[k / 4][k % 4], expected.m[k / 4][k % 4]);
  }
  // Every ring is lit, fogged and double-sided; the section ends with fog and light off.
  EXPECT_EQ(Count("SetRenderState(D3DRS_FOGDENSITY, 0.04)"), 25u);
  EXPECT_EQ(Count("LightEnable(0, TRUE)"), 25u);
  // The counts above can't tell what was left on, so the end state is read from the device itself.
  EXPECT_FALSE(device.LightEnabled(0));
  EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), DWORD{FALSE});
  EXPECT_EQ(device.RenderState(D3DRS_FOGENABLE), DWORD{FALSE});
}

// At 35 s only the orbit draws leaves, so there are 50 and the first view in the log is the one
// they face.
TEST_F(Scene0Test, LeavesStandOnTheScatterPointsFacingTheCamera) {
  Frame(Scene0, 35.0, 0.016f);
  const std::vector<D3DXMATRIX> leaves = WorldsOf("DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)");
  ASSERT_EQ(leaves.size(), 50u);
  // The call's prefix is 25 characters long; 26 also drops the opening bracket, which ParseMatrix
  // would skip anyway.
  const D3DXMATRIX view = ParseMatrix(device.log.Prefixed("SetTransform(D3DTS_VIEW, ")[0].substr(26));
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(leaves[i]._41, g_ScatterCube[i].x);
    EXPECT_EQ(leaves[i]._42, g_ScatterCube[i].y);
    EXPECT_EQ(leaves[i]._43, g_ScatterCube[i].z);
    D3DXMATRIX worldView;
    // A leaf facing the camera has a rotation that undoes the view's, so world times view leaves
    // just the scale of 7 on the diagonal. The tolerance covers rounding in the product and in the
    // printed view.
    D3DXMatrixMultiply(&worldView, &leaves[i], &view);
    EXPECT_NEAR(worldView._11, 7, 1e-3);
    EXPECT_NEAR(worldView._22, 7, 1e-3);
  }
}

TEST_F(Scene0Test, OrbitSetsItsLightFogAndSphereMapInOrder) {
  Frame(Scene0, 35.0, 0.016f);
  const long draw = Index("faen_til_mas_da.X.DrawSubset(0)");
  // These lines must be consecutive. The texture matrix turns a camera-space normal from -1..1
  // into 0..1 with y flipped: a normal pointing up, y = 1, gets v = -0.5 + 0.5 = 0.
  const std::vector<std::string> expected = {
      "SetTransform(D3DTS_WORLD, ",
      "SetMaterial({diffuse (1, 1, 1, 1), ambient (1, 1, 1, 1), specular (0, 0, 0, 0), emissive (0, 0, 0, 0), power "
      "0})",
      "SetLight(0, {D3DLIGHT_POINT, diffuse (1, 1, 1, 1), specular (0.6, 0.6, 0.6, 0.6), ambient (0.4, 0.4, 0.4, 0.4)",
      "LightEnable(0, TRUE)",
      "SetRenderState(D3DRS_LIGHTING, TRUE)",
      "SetRenderState(D3DRS_AMBIENT, 0x00202020)",
      "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)",
      "SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID)",
      "SetRenderState(D3DRS_DITHERENABLE, TRUE)",
      "SetRenderState(D3DRS_SPECULARENABLE, FALSE)",
      "SetRenderState(D3DRS_ZENABLE, TRUE)",
      "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)",
      "SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE)",
      "SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE)",
      "SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE)",
      "SetTransform(D3DTS_TEXTURE0, [0.5 0 0 0; 0 -0.5 0 0; 0 0 1 0; 0.5 0.5 0 1])",
      "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2)",
      "SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL)",
      "SetRenderState(D3DRS_FOGENABLE, TRUE)",
      "SetRenderState(D3DRS_FOGCOLOR, 0x00FFFFFF)",
      "SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP)",
      "SetRenderState(D3DRS_FOGDENSITY, 0.04)",
      "SetTexture(0, env.jpg)",
      "faen_til_mas_da.X.DrawSubset(0)",
      "SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE)",
      "SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0)",
      "SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)",
  };
  // The draw is entry 23 of the list, counted from 0; adding or removing an entry before it means
  // changing this number.
  const long first = draw - 23;
  ASSERT_GE(first, 0);
  // Only the start of each line is compared, since the world matrix and the rest of the light are
  // left out of the list.
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Lines()[first + i].rfind(expected[i], 0), 0u) << Lines()[first + i] << " should start " << expected[i];
  // After the leaves: blending, fog and light off again.
  const long leavesEnd = Index("SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)", draw);
  EXPECT_EQ(
      std::vector<std::string>(Lines().begin() + leavesEnd, Lines().begin() + leavesEnd + 5),
      (std::vector<std::string>{"SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)",
                                "SetRenderState(D3DRS_FOGENABLE, FALSE)", "LightEnable(0, FALSE)",
                                "SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF)", "SetRenderState(D3DRS_LIGHTING, FALSE)"}));
}

// Scene 17's column of 41 pulsing copies and its lighting steps, and scene 14's bass
// pulse with the angle both spheres share.
#include <cmath>

#include "draw/draw_patterns.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

using ColumnAndSpheresTest = SceneTest;

namespace {

// Applied to a matrix row, this gives the scale: a rotation keeps the row's length at 1, so
// whatever length is measured comes from scaling.
float Length(float x, float y, float z) {
  return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

TEST_F(ColumnAndSpheresTest, Scene17ColumnHas41CopiesFrom400DownToMinus400) {
  for (double t : {128.0, 140.3, 155.9}) {
    SCOPED_TRACE(t);
    Frame(Scene17, t, 0.016f);
    const std::vector<D3DXMATRIX> copies = WorldsOf("SetTexture(0, cave.jpg)");
    // Has to stop the test on failure, because the loop below indexes 41 elements.
    ASSERT_EQ(copies.size(), 41u);
    for (int n = 0; n < 41; ++n) {
      // Heights step down by 20: copy 0 stands at 400, copy 20 at 0 and copy 40 at -400.
      const int i = 400 - 20 * n;
      EXPECT_EQ(copies[n]._41, 0.f);
      EXPECT_EQ(copies[n]._42, float(i));
      const float s = Length(copies[n]._11, copies[n]._12, copies[n]._13);
      // The height doubles as the phase of the pulse, so neighbouring copies differ in size at the
      // same moment. The sine swings the factor between 0.5 and 1.5, which times 0.3 gives the
      // bounds 0.15 and 0.45 checked next.
      EXPECT_NEAR(s, float(1 + 0.5 * std::sin(i + t * 4)) * 0.3f, 1e-5) << i;
      EXPECT_GE(s, 0.15f - 1e-5f);
      EXPECT_LE(s, 0.45f + 1e-5f);
    }
  }
}

TEST_F(ColumnAndSpheresTest, Scene17LightsTheColumnLeavesTheBackdropUnlitAndTheFloorAmbient) {
  Frame(Scene17, 130.0, 0.016f);
  // Lighting reset between the clear and the projections.
  EXPECT_TRUE(device.log.InOrder({"Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1, 0)",
                                  "LightEnable(0, FALSE)", "SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF)",
                                  "SetRenderState(D3DRS_LIGHTING, FALSE)", "SetTransform(D3DTS_PROJECTION"}));
  // Lighting stays on for the floor, tsunami.X, while light 0 is off, so only the white ambient
  // set earlier reaches it. Culling is off for the backdrop and again for the floor, and must be
  // back at CCW after both.
  EXPECT_TRUE(device.log.InOrder(
      {"SetRenderState(D3DRS_LIGHTING, TRUE)", "head.X.DrawSubset(0)", "SetRenderState(D3DRS_LIGHTING, FALSE)",
       "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)", "SetTexture(0, cBG.jpg)",
       "SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW)", "SetRenderState(D3DRS_LIGHTING, TRUE)", "LightEnable(0, FALSE)",
       "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)", "SetTexture(0, hrkredz2.png)", "tsunami.X.DrawSubset(0)",
       "SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW)", "LightEnable(0, TRUE)"}));
  // The braces make a list with the single element 7, not a vector of seven zeros.
  EXPECT_EQ(EffectFloats("Zarvel.fx", "g_fFadeAmnt"), std::vector<float>{7});
}

TEST_F(ColumnAndSpheresTest, Scene14SpheresShareOnePulsedAngle) {
  struct Case {
    const char* name;
    float pulseBefore, bin1;
  } cases[] = {{"first frame", 0, 0.5f}, {"silent bass", 2.0f, 0}, {"loud bass", 2.0f, 1.0f}};
  const double t = 230.0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pulse is a global that the frame adds to, so it is seeded before each case. The expected
    // results are 0.1, 2 and 2.2.
    g_fScene14Pulse = c.pulseBefore;
    SetSpectrum(1, c.bin1);
    Frame(Scene14, t, 0.016f);
    const float pulse = c.pulseBefore + c.bin1 * 0.2f;
    EXPECT_EQ(g_fScene14Pulse, pulse);
    // For the first case this is 115 + 0.05 = 115.05 radians, used on all three axes.
    const float r = float(t * 0.5 + 0.5 * pulse);
    const D3DXMATRIX fire = WorldMatrix({.rotation = {r, r, r}, .scale = {0.3f, 0.3f, 0.3f}});
    const std::vector<D3DXMATRIX> spheres = WorldsOf("sphere.X.DrawSubset(0)");
    ASSERT_EQ(spheres.size(), 2u);
    for (int k = 0; k < 16; ++k) EXPECT_EQ(spheres[0].m[k / 4][k % 4], fire.m[k / 4][k % 4]);
    // Both spheres have the same rotation, so it cancels in the quotient and leaves the ratio of
    // their scales.
    EXPECT_NEAR(spheres[1]._11 / spheres[0]._11, 1.1f, 1e-5);  // same turn, the logo a little larger
    EXPECT_EQ(EffectFloats("Test.fx", "g_fTime"), (std::vector<float>{0.5f * pulse, 0.5f * pulse}));
    EXPECT_EQ(EffectFloats("Zarvel.fx", "g_fFadeAmnt"), std::vector<float>{7});
    EXPECT_EQ(EffectFloats("Zarvel.fx", "g_fTime"), std::vector<float>{float(t) * 0.33333334f});
  }
}

TEST_F(ColumnAndSpheresTest, Scene14DrawsInItsOrderWithNoStatesAroundThePlainDraws) {
  Frame(Scene14, 230.0, 0.016f);
  EXPECT_EQ(Draws(),
            (std::vector<std::string>{"sykt_stor_kebab.X.DrawSubset(0)", "sphere.X.DrawSubset(0)",
                                      "kebab_for_you.X.DrawSubset(0)", "sphere.X.DrawSubset(0)",
                                      "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)", "kebab_for_you.X.DrawSubset(0)"}));
  const long structure = Index("sykt_stor_kebab.X.DrawSubset(0)");
  // The three lines just before the first draw must be view, world and texture, which leaves no
  // room for a state change between them. Calling rfind with position 0 tests for a prefix, so the
  // matrix values do not matter.
  EXPECT_EQ(Lines()[structure - 1], "SetTexture(0, cave.jpg)");
  EXPECT_EQ(Lines()[structure - 2].rfind("SetTransform(D3DTS_WORLD", 0), 0u);
  EXPECT_EQ(Lines()[structure - 3].rfind("SetTransform(D3DTS_VIEW", 0), 0u);
}

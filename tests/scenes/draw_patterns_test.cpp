// The shared draw patterns: world-matrix order, the effect draw's calls and its variants,
// the light record, the camera-facing quad and the target pass.
#include "draw/draw_patterns.h"

#include <cmath>

#include "scene_fixture.h"
#include "value_names.h"

namespace {

// D3DXVec3TransformNormal ignores the translation row, so this shows only what a matrix does to
// directions: its turn and its scale.
D3DXVECTOR3 Transform(const D3DXVECTOR3& v, const D3DXMATRIX& m) {
  D3DXVECTOR3 out;
  D3DXVec3TransformNormal(&out, &v, &m);
  return out;
}

Camera PanelCamera() {
  return {PanelView(), PanelProjection()};
}

}  // namespace

TEST(WorldMatrix, RotatesThenScalesAlongWorldAxesThenTranslates) {
  // A quarter turn about z with a stretch on x alone tells the two orders apart. Scaling first
  // would stretch the object's x axis and leave it with length 2 on world y; scaling last
  // stretches whatever points along world x after the turn.
  const D3DXMATRIX world = WorldMatrix({.rotation = {0, 0, 1.5707964f}, .scale = {2, 1, 1}});
  const D3DXVECTOR3 x = Transform({1, 0, 0}, world), y = Transform({0, 1, 0}, world);
  EXPECT_NEAR(x.x, 0, 1e-6);
  EXPECT_NEAR(x.y, 1, 1e-6);   // the object's x axis turns onto world y, length 1
  EXPECT_NEAR(y.x, -2, 1e-6);  // the object's y axis turns onto world -x and is stretched
  EXPECT_NEAR(y.y, 0, 1e-6);

  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, 0.15f, 0.085f, 1);
  // Comparing texts also catches a stray negative zero, which prints as "-0" although it equals 0.
  EXPECT_EQ(FormatMatrix(WorldMatrix({.scale = {0.15f, 0.085f, 1}})), FormatMatrix(scale));
  // The last row reads 1 2 3 and not 2 4 6, which shows that the translation is applied after the
  // scale and is not multiplied by it.
  const D3DXMATRIX moved = WorldMatrix({.scale = {2, 2, 2}, .translation = {{1, 2, 3}}});
  EXPECT_EQ(FormatMatrix(moved), "[2 0 0 0; 0 2 0 0; 0 0 2 0; 1 2 3 1]");
}

TEST(MakePointLight, ScalesTheColourForSpecularAndAmbient) {
  const D3DLIGHT9 light = MakePointLight({0, 20, 60}, {1, 0.5f, 1, 1});
  EXPECT_EQ(light.Type, D3DLIGHT_POINT);
  // Specular is 0.6 and ambient 0.4 of the given colour, alpha included: the 0.5 green becomes 0.3
  // and 0.2.
  EXPECT_EQ(FormatColorValue(light.Specular), "(0.6, 0.3, 0.6, 0.6)");
  EXPECT_EQ(FormatColorValue(light.Ambient), "(0.4, 0.2, 0.4, 0.4)");
  EXPECT_EQ(light.Position.z, 60.f);
  EXPECT_EQ(light.Range, 1000.f);
  EXPECT_EQ(light.Falloff, 1.f);
  EXPECT_EQ(light.Attenuation0, 1.f);
  EXPECT_EQ(light.Attenuation1 + light.Attenuation2 + light.Theta + light.Phi, 0.f);
}

using DrawPatterns = SceneTest;

TEST_F(DrawPatterns, ObjectDrawSetsTheNineParametersThenDrawsEveryPassDoubleSided) {
  // Two passes show which calls are repeated per pass and which are made once around them.
  Effect("Fade.fx")->SetPasses(2);
  const Camera camera = PanelCamera();
  OpenScene();
  ObjectDraw(&device, camera, g_pEffectFade, g_pMeshSphere, g_pTexFire.Get(),
             {.scale = {2, 2, 2}, .translation = {{0, 0, 5}}}, 0.5f, 0.25f);

  D3DXMATRIX wvp;
  const D3DXMATRIX world = WorldMatrix({.scale = {2, 2, 2}, .translation = {{0, 0, 5}}});
  // Direct3D multiplies row vectors from the left, so the order is world, then view, then
  // projection.
  D3DXMatrixMultiply(&wvp, &world, &camera.view);
  D3DXMatrixMultiply(&wvp, &wvp, &camera.projection);
  std::vector<std::string> expected = {
      WorldLine(world),
      "Fade.fx.SetValue(g_MaterialAmbientColor, (0.35, 0.35, 0.35, 0), 16)",
      "Fade.fx.SetValue(g_MaterialDiffuseColor, (1, 1, 1, 1), 16)",
      "Fade.fx.SetMatrix(g_mWorldViewProjection, " + FormatMatrix(wvp) + ")",
      "Fade.fx.SetMatrix(g_mWorld, " + FormatMatrix(world) + ")",
      "Fade.fx.SetFloat(g_fTime, 0.5)",
      "Fade.fx.SetFloat(g_fFadeAmnt, 0.25)",
      "Fade.fx.SetValue(g_LightDir, (1, 0, 0.25), 12)",
      "Fade.fx.SetValue(g_LightDiffuse, (1, 1, 1, 1), 16)",
      "Fade.fx.SetTexture(g_MeshTexture, cave.jpg)",
      "SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)",
      "Fade.fx.Begin(0)",
  };
  // The texture is set after BeginPass and culling is restored before EndPass, in both passes.
  // Switching culling off around the draw is what makes the object double-sided.
  for (const char* pass : {"0", "1"}) {
    expected.insert(expected.end(), {std::string("Fade.fx.BeginPass(") + pass + ")", "SetTexture(0, fire.bmp)",
                                     "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)", "sphere.X.DrawSubset(0)",
                                     "SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW)", "Fade.fx.EndPass()"});
  }
  expected.push_back("Fade.fx.End()");
  // Compares the entire log, so an extra, missing or moved call fails the test, not just a wrong
  // value.
  EXPECT_EQ(Lines(), expected);
  EXPECT_EQ(device.RenderState(D3DRS_CULLMODE), DWORD{D3DCULL_CCW});
}

TEST_F(DrawPatterns, VariantsMoveOnlyTheirOwnCalls) {
  struct Case {
    const char* name;
    unsigned variant;
    std::vector<std::string> beforeBegin;  // between g_MeshTexture (or g_LightDiffuse) and Begin
    std::vector<std::string> passLines;    // between BeginPass and EndPass
  };
  const std::string blendOn = "SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE)";
  const std::string cullNone = "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)";
  const std::string cullCcw = "SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW)";
  const std::string solid = "SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID)";
  const std::string texture = "SetTexture(0, fire.bmp)", draw = "sphere.X.DrawSubset(0)";
  const std::vector<std::string> alphaStates = {"SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE)",
                                                "SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1)",
                                                "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)",
                                                "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA)"};
  // Blending is switched on first and the four alpha states follow it, in this order.
  std::vector<std::string> alphaFirst = {blendOn};
  alphaFirst.insert(alphaFirst.end(), alphaStates.begin(), alphaStates.end());
  // Variant bits can be combined. The plain solid row is the base: kBlendInPass moves the blend
  // line from before Begin to the start of the pass, and kAdditiveInPass also sets the blend
  // factors there. kInheritBlend sends no blend state at all.
  const Case cases[] = {
      {"solid", kSolid, {blendOn}, {texture, cullNone, solid, draw, solid, cullCcw}},
      {"blend in pass", kSolid | kBlendInPass, {}, {blendOn, texture, cullNone, solid, draw, solid, cullCcw}},
      {"no blend", kNoBlend, {"SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE)"}, {texture, cullNone, draw, cullCcw}},
      {"additive in pass",
       kSolid | kAdditiveInPass,
       {},
       {blendOn, "SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA)", "SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE)",
        texture, cullNone, solid, draw, solid, cullCcw}},
      {"inherit blend", kInheritBlend, {}, {texture, cullNone, draw, cullCcw}},
      {"alpha states first", kAlphaStatesFirst, alphaFirst, {texture, cullNone, draw, cullCcw}},
  };
  OpenScene();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty log, so that the positions looked up below belong to its own draw.
    device.log.Clear();
    ObjectDraw(&device, PanelCamera(), g_pEffectTest, g_pMeshSphere, g_pTexFire.Get(), {}, 0, kNoFade, c.variant);
    // One past the last parameter call. Together with the position of Begin it forms a half-open
    // range holding exactly the calls made in between.
    const long afterParameters = Index("Test.fx.SetTexture(g_MeshTexture, cave.jpg)") + 1;
    const long begin = Index("Test.fx.Begin(0)"), beginPass = Index("Test.fx.BeginPass(0)");
    const long endPass = Index("Test.fx.EndPass()");
    // Must stop the test on failure, since the positions are used as iterator offsets right after.
    ASSERT_GT(afterParameters, 0);
    EXPECT_EQ(std::vector<std::string>(Lines().begin() + afterParameters, Lines().begin() + begin), c.beforeBegin);
    EXPECT_EQ(std::vector<std::string>(Lines().begin() + beginPass + 1, Lines().begin() + endPass), c.passLines);
    // With kNoFade the fade parameter is not sent at all, instead of being sent with some neutral
    // value.
    EXPECT_EQ(CountContaining("g_fFadeAmnt"), 0u);
  }

  device.log.Clear();
  ObjectDraw(&device, PanelCamera(), g_pEffectZarvel, g_pMeshSphere, g_pTexOg87.Get(), {}, 0, 1.0f, kNoMeshTexture);
  EXPECT_EQ(CountContaining("g_MeshTexture"), 0u);
  // With the mesh texture left out, g_LightDiffuse is the last parameter, so the blend state must
  // follow it directly.
  EXPECT_EQ(Lines()[Index("Zarvel.fx.SetValue(g_LightDiffuse, (1, 1, 1, 1), 16)") + 1], blendOn);
}

TEST_F(DrawPatterns, AnEffectWithNoPassesDrawsNothing) {
  // Begin and End must still come as a pair when there is no pass between them; only the draw
  // disappears.
  Effect("Fade.fx")->SetPasses(0);
  device.log.Clear();
  ObjectDraw(&device, PanelCamera(), g_pEffectFade, g_pMeshSphere, g_pTexFire.Get(), {}, 0, 1.0f);
  EXPECT_EQ(Draws(), std::vector<std::string>{});
  EXPECT_TRUE(device.log.InOrder({"Fade.fx.Begin(0)", "Fade.fx.End()"}));
}

TEST_F(DrawPatterns, BillboardFacesTheCameraWhereverItStands) {
  // Puts the eye at about (54.6, 10, -8.3), off every axis, so a quad that merely faced along a
  // world axis would fail.
  const D3DXMATRIX view = LookAt({60 * std::sin(2.0f), 10, 20 * std::cos(2.0f)});
  OpenScene();
  BillboardDraw(&device, view, {5, -7, 9}, 14, 7, g_pTexCloud1.Get());
  const D3DXMATRIX world = device.Transform(D3DTS_WORLD);
  // Seen through the view, the quad's axes are the screen's, scaled by its size.
  D3DXMATRIX worldView;
  // The billboard's rotation should undo that of the view. Their product is then a pure scale,
  // with width 14 and height 7 on the diagonal and a depth of 1.
  D3DXMatrixMultiply(&worldView, &world, &view);
  EXPECT_NEAR(worldView._11, 14, 1e-4);
  EXPECT_NEAR(worldView._22, 7, 1e-4);
  EXPECT_NEAR(worldView._33, 1, 1e-4);
  EXPECT_NEAR(worldView._12 + worldView._13 + worldView._21 + worldView._23, 0, 1e-4);
  // The position must arrive unchanged, so it is compared exactly, unlike the rotated axes.
  EXPECT_EQ(world._41, 5.f);
  EXPECT_EQ(world._42, -7.f);
  EXPECT_EQ(world._43, 9.f);
  // The stride of 32 bytes agrees with the vertex format: 12 for the position, 12 for the normal
  // and 8 for one pair of texture coordinates.
  EXPECT_EQ(Lines(),
            (std::vector<std::string>{
                WorldLine(world), "SetTexture(0, cloud1.png)", "SetStreamSource(0, vertexbuffer#1, 0, 32)",
                "SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1)", "DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2)"}));
}

TEST_F(DrawPatterns, TargetPassBeginsClearsThenSendsBothProjections) {
  Camera camera;
  device.log.Clear();
  // The camera goes in empty and the call fills in its projection, which is checked at the end.
  BeginTargetPass(&device, g_TargetB, 0xFF000000, kFovHalfPi, camera);
  EndTargetPass(g_TargetB);
  // The recorder supplies the names of the target's objects, so the expected lines do not depend
  // on how those are numbered.
  const std::string surface = device.recorder.NameOf(g_TargetB.pSurface);
  const std::string rts = device.recorder.NameOf(g_TargetB.pRenderToSurface);
  // Two projections are sent one after the other, and the second is the one left on the device
  // when drawing starts.
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         rts + ".BeginScene(" + surface + ", NULL)",
                         "Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1, 0)",
                         "SetTransform(D3DTS_PROJECTION, " + FormatMatrix(Perspective(kFovHalfPi, 1, 1)) + ")",
                         "SetTransform(D3DTS_PROJECTION, " + FormatMatrix(Perspective(kFov07Pi, 1, 0.1f)) + ")",
                         rts + ".EndScene(0)",
                     }));
  // The two projections end up in different places: the camera keeps the first one, for draws that
  // take a Camera, while g_mProj holds the second.
  EXPECT_EQ(FormatMatrix(camera.projection), FormatMatrix(Perspective(kFovHalfPi, 1, 1)));
  EXPECT_EQ(FormatMatrix(g_mProj), FormatMatrix(Perspective(kFov07Pi, 1, 0.1f)));
}

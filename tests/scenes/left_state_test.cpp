// The device state each scene leaves for the overlay pass, which draws with whatever it
// finds beyond what it sets itself.
#include <optional>

#include "draw/draw_patterns.h"
#include "frame/dispatch.h"
#include "scene_fixture.h"
#include "scenes/scenes.h"
#include "value_names.h"

using LeftStateTest = SceneTest;

// Each row runs one frame of a scene directly, without the dispatch, then reads the state back
// from the device. An empty optional, a null texture or a false flag leaves that state unchecked
// for the row; it does not claim the opposite.
TEST_F(LeftStateTest, EachSceneLeavesItsStatesForTheOverlayPass) {
  const D3DXMATRIX panel = ScaleThenTranslate({0.84f, 0.62f, 1}, {0, 0, 10.25f});
  // D3DXMatrixScaling writes all sixteen elements, so the matrix needs no initial value and its
  // translation is zero.
  D3DXMATRIX echoPanelScale;
  D3DXMatrixScaling(&echoPanelScale, 0.81f, 0.6f, 1);
  struct Case {
    const char* name;
    SceneFunction scene;
    double t;
    int flipCount;
    DWORD alphaBlend, cullMode;
    // Optional, so that an expected FALSE or 0 stays distinct from no expectation at all.
    std::optional<DWORD> lighting, ambient;
    std::optional<bool> light0;
    // For scene 16 this is the last panel of its trail: z = 10.25 - 20 × 0.9500002, about -8.75.
    std::optional<D3DXMATRIX> world;
    const char* texture;  // null: not checked
    bool panelCamera;
    bool ordinaryBlend;  // SRCALPHA / INVSRCALPHA with alpha from the texture
  } cases[] = {
      {"0, titles", Scene0, 20.0, 0, TRUE, D3DCULL_CCW, FALSE, {}, {}, panel, nullptr, true, false},
      {"0, orbit with the sign", Scene0, 40.0, 0, FALSE, D3DCULL_CCW, FALSE, 0xFFFFFFFF, false,
       ScaleThenTranslate({0.3f, 0.1f, 1}, {30, -35, 8.25f}), "bbb.png", true, false},
      {"0, closing tunnel", Scene0, 250.0, 0, TRUE, D3DCULL_CCW, FALSE, 0xFFFFFFFF, false, panel, nullptr, true, false},
      {"13", Scene13, 60.0, 0, TRUE, D3DCULL_CCW, {}, {}, {}, {}, nullptr, false, true},
      {"15", Scene15, 80.0, 0, TRUE, D3DCULL_CCW, {}, {}, {}, echoPanelScale, "tech.png", true, true},
      {"16",
       Scene16,
       80.0,
       12,
       TRUE,
       D3DCULL_CCW,
       {},
       {},
       {},
       ScaleThenTranslate({0.81f, 0.6f, 1}, {2, 1.5f, 10.25f - 20 * 0.9500002f}),
       nullptr,
       true,
       true},
      {"1", Scene1, 110.0, 0, TRUE, D3DCULL_NONE, FALSE, 0xFFFFFFFF, false,
       ScaleThenTranslate({0.86f, 0.62f, 1}, {0, 0, 10.25f}), "og2.png", true, false},
      {"17", Scene17, 140.0, 0, TRUE, D3DCULL_CCW, TRUE, 0x00202020, true, panel, nullptr, true, false},
      {"18", Scene18, 200.0, 0, TRUE, D3DCULL_CCW, FALSE, 0xFFFFFFFF, false, panel, "og87.png", true, false},
      {"14", Scene14, 230.0, 0, TRUE, D3DCULL_CCW, {}, {}, {}, panel, nullptr, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the frame because a scene can change the counter itself on a beat.
    g_nSceneFlipCount = c.flipCount;
    Frame(c.scene, c.t, 0.016f);
    EXPECT_EQ(device.RenderState(D3DRS_ALPHABLENDENABLE), c.alphaBlend);
    EXPECT_EQ(device.RenderState(D3DRS_CULLMODE), c.cullMode);
    // This tests whether the row holds a value, not the value itself, so a row with FALSE is still
    // compared.
    if (c.lighting) {
      EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), *c.lighting);
    }
    if (c.ambient) {
      EXPECT_EQ(device.RenderState(D3DRS_AMBIENT), *c.ambient);
    }
    if (c.light0) {
      EXPECT_EQ(device.LightEnabled(0), *c.light0);
    }
    if (c.world) {
      // Matrices are compared as text, in the form the call log uses, so a mismatch prints
      // readable values.
      EXPECT_EQ(FormatMatrix(device.Transform(D3DTS_WORLD)), FormatMatrix(*c.world));
    }
    if (c.texture) {
      EXPECT_EQ(device.TextureName(0), c.texture);
    }
    if (c.panelCamera) {
      EXPECT_EQ(FormatMatrix(device.Transform(D3DTS_VIEW)), FormatMatrix(PanelView()));
      EXPECT_EQ(FormatMatrix(device.Transform(D3DTS_PROJECTION)), FormatMatrix(PanelProjection()));
    }
    if (c.ordinaryBlend) {
      EXPECT_EQ(device.RenderState(D3DRS_SRCBLEND), DWORD{D3DBLEND_SRCALPHA});
      EXPECT_EQ(device.RenderState(D3DRS_DESTBLEND), DWORD{D3DBLEND_INVSRCALPHA});
      // SELECTARG1 passes the first argument's alpha through without combining it with the second.
      EXPECT_EQ(device.TextureStageState(0, D3DTSS_ALPHAOP), DWORD{D3DTOP_SELECTARG1});
    }
  }
  // Scene 15's centre quad leaves the quad bound for the next draw.
  g_nSceneFlipCount = 0;
  // The table ends on scene 14, so scene 15 needs a fresh frame before its bindings can be read.
  Frame(Scene15, 80.0, 0.016f);
  EXPECT_EQ(device.StreamSourceName(), "vertexbuffer#1");
  // The vertex format has to match the bound buffer, or a draw would misread its vertices, so both
  // are checked.
  EXPECT_EQ(device.Fvf(), kQuadFVF);
}

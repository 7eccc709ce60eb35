// The overlay pass: its camera on every frame, its three windows at their bounds and the
// fade and rise laws of the caption, the badge and the closing roll.
#include "frame/overlay.h"

#include "draw/draw_patterns.h"
#include "scene_fixture.h"
#include "scenes/scene_state.h"
#include "value_names.h"

using OverlayTest = SceneTest;

namespace {

// The overlay pass opens no scene of its own; the dispatch gives it the scene's.
void OverlayInScene(IDirect3DDevice9* device, double t, float dt) {
  device->BeginScene();
  OverlayPass(device, t, dt);
}

}  // namespace

TEST_F(OverlayTest, WindowsAreInclusiveAndTheBadgeComesBeforeTheCaption) {
  struct Case {
    double t;
    std::vector<std::string> textures;
  } cases[] = {
      {99.4999, {}},
      {99.5, {"dt0.png"}},
      {115.0, {"dt0.png"}},
      {128.0, {"leaf.png", "dt0.png"}},
      {128.0001, {"leaf.png"}},
      {156.0, {"leaf.png"}},
      {156.0001, {}},
      {234.9999, {}},
      {235.0, {"og3.png"}},
      {271.0, {"og3.png"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    Frame(OverlayInScene, c.t, 0.016f);
    std::vector<std::string> textures;
    for (const std::string& line : device.log.Prefixed("SetTexture(0, "))
      textures.push_back(line.substr(14, line.size() - 15));
    EXPECT_EQ(textures, c.textures);
    EXPECT_EQ(Count("kebab_for_you.X.DrawSubset(0)"), c.textures.size());
    // The camera is set first on every frame, drawn or not.
    EXPECT_EQ(Lines()[1], "SetTransform(D3DTS_PROJECTION, " + FormatMatrix(SceneProjection()) + ")");
    EXPECT_EQ(Lines()[2], ViewLine(LookAt({0, 0, -30})));
  }
}

TEST_F(OverlayTest, CaptionRisesHoldsAtOneThenFallsWithoutBound) {
  struct Case {
    double t;
    float before, dt, after;
  } cases[] = {
      {100.0, 0, 0.5f, 0.1f}, {114.99, 0.95f, 0.5f, 1},    {110.0, 1, 0.5f, 1},
      {115.0, 1, 0.5f, 0.9f}, {127.0, -1.5f, 0.5f, -1.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    g_fCaptionFade = c.before;
    Frame(OverlayInScene, c.t, c.dt);
    EXPECT_FLOAT_EQ(g_fCaptionFade, c.after);
    EXPECT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt"), std::vector<float>{g_fCaptionFade});
  }
  // Outside its window the caption's fade holds.
  g_fCaptionFade = 0.3f;
  Frame(OverlayInScene, 140.0, 0.5f);
  EXPECT_EQ(g_fCaptionFade, 0.3f);
}

TEST_F(OverlayTest, BadgePulsesWithBin1AndTheRollClimbsFrom235) {
  SetSpectrum(1, 0.03f);
  Frame(OverlayInScene, 140.0, 0.5f);
  EXPECT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt"), std::vector<float>{20 * 0.03f});
  const D3DXMATRIX badge = WorldsOf("kebab_for_you.X.DrawSubset(0)")[0];
  EXPECT_EQ(FormatMatrix(badge), FormatMatrix(ScaleThenTranslate({0.08f, 0.08f, 1}, {-20, -20, 0})));

  Frame(OverlayInScene, 235.0, 0.5f);
  Frame(OverlayInScene, 235.5, 0.5f);
  EXPECT_EQ(g_fClosingRollY, 6.f);
  EXPECT_FLOAT_EQ(g_fClosingRollFade, 0.2f);
  EXPECT_EQ(WorldsOf("kebab_for_you.X.DrawSubset(0)")[0]._42, 6.f - 110);
  EXPECT_EQ(EffectFloats("Fade.fx", "g_fFadeAmnt"), std::vector<float>{g_fClosingRollFade});
  EXPECT_EQ(EffectFloats("Fade.fx", "g_fTime"), std::vector<float>{float(235.5 * 0.33333334f)});
}

// Content that failed to load leaves null holders: every scene and the overlay pass then
// skip the calls on them, draw the rest and leave the device usable.
#include "frame/dispatch.h"
#include "scene_fixture.h"

namespace {

class MissingContentTest : public SceneTest {
 protected:
  void SetUp() override {
    for (const char* mesh : kMeshFiles) device.factory.Fail(std::string("Data\\") + mesh);
    SceneTest::SetUp();
  }

  void DispatchAt(double t, int flipCount) {
    g_bMusicStarted = true;
    g_nSceneFlipCount = flipCount;
    device.log.Clear();
    SceneDispatch(&device, t, 0.016f);
  }

  static constexpr const char* kMeshFiles[] = {"kebab_for_you.X", "sphere.X", "tsunami.X", "hot_teen.X", "head.X"};
};

}  // namespace

TEST_F(MissingContentTest, MissingMeshesAreSkippedAndEverythingElseDraws) {
  for (double t : {20.0, 35.0, 50.0, 60.0, 80.0, 110.0, 140.0, 200.0, 232.0, 250.0}) {
    SCOPED_TRACE(t);
    DispatchAt(t, t == 80.0 ? 12 : 0);
    for (const char* mesh : kMeshFiles) EXPECT_EQ(CountContaining(mesh), 0u) << mesh;
    EXPECT_EQ(Lines().back(), "EndScene()");
    EXPECT_FALSE(device.InScene());
  }
  DispatchAt(50.0, 0);
  EXPECT_EQ(Count("ring.X.DrawSubset(0)"), 25u);  // what loaded still draws
}

TEST_F(MissingContentTest, MissingEffectsAndTargetsMakeNoCallsOnThem) {
  ID3DXEffect** effects[] = {&g_pEffectTest, &g_pEffectFade, &g_pEffectZarvel, &g_pEffectDrovane};
  for (ID3DXEffect** effect : effects) {
    (*effect)->Release();
    *effect = nullptr;
  }
  g_TargetC.pRenderToSurface->Release();
  g_TargetC.pRenderToSurface = nullptr;
  for (double t : {20.0, 60.0, 80.0, 110.0, 140.0, 200.0, 232.0, 250.0}) {
    SCOPED_TRACE(t);
    DispatchAt(t, t == 80.0 ? 12 : 0);
    EXPECT_EQ(CountContaining(".fx."), 0u);
    EXPECT_EQ(Lines().back(), "EndScene()");
  }
}

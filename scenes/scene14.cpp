// Scene 14 (227.5 to 238 s): a fire sphere and a logo sphere that spin faster whenever
// the bass is loud, between a large structure turning far below and a wide fire floor,
// under a full-view overlay; shown on the panel with the effect's glow turned far up.
#include "audio/soundtrack.h"
#include "draw/draw_patterns.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

void Scene14(IDirect3DDevice9* device, double t, float) {
  Camera camera;
  // 1-2. Into target A, the camera looking down at the spheres.
  BeginTargetPass(device, g_TargetA, 0xFF000000, kFov07Pi, camera);
  SetView(device, camera, LookAt({30, 10, 0}));
  const float turn = static_cast<float>(t);

  // 3-6. The structure, the fire sphere, the fire floor, the logo sphere.
  MeshDraw(device, WorldMatrix({.rotation = {0, turn, 0}, .scale = {3.5f, 4.5f, 3.5f}, .translation = {{0, -250, 0}}}),
           g_pMeshSyktStorKebab, g_pTexCave.Get());
  g_fScene14Pulse += g_fSpectrum[1] * 0.2f;
  const double h = t * 0.5;
  const float r = static_cast<float>(h + 0.5 * g_fScene14Pulse);
  const float time = 0.5f * g_fScene14Pulse;
  ObjectDraw(device, camera, g_pEffectTest, g_pMeshSphere, g_pTexFire.Get(),
             {.rotation = {r, r, r}, .scale = {0.3f, 0.3f, 0.3f}}, time, kNoFade, kSolid | kBlendInPass);
  MeshDraw(device,
           WorldMatrix({.rotation = {71, turn, 0}, .scale = {10.3f, 0.3f, 10.3f}, .translation = {{0, -100, 0}}}),
           g_pMeshKebabForYou, g_pTexFire.Get());
  ObjectDraw(device, camera, g_pEffectTest, g_pMeshSphere, g_pTexHrk.Get(),
             {.rotation = {r, r, r}, .scale = {0.33f, 0.33f, 0.33f}}, time, kNoFade, kSolid | kBlendInPass);

  // 7. The full-view overlay.
  FullViewOverlay(device, camera, g_pTexOg1.Get(), false);

  // 8-9. The panel, with a fixed fade of 7.
  EndTargetPass(g_TargetA);
  BeginBackBuffer(device, 0xFF000000, camera);
  camera.view = PanelView();
  ScreenPanel(device, camera, g_TargetA.pTexture, {0.84f, 0.62f, 1}, {0, 0, 10.25f}, 7,
              static_cast<float>(t) * 0.33333334f);
}

// Scene 17 (128 to 156 s): a lit head at the centre of a column of 41 pulsing, spinning
// figures, inside a huge unlit copy of the figure as backdrop, over a floor lit by the
// ambient term alone, seen from a camera that circles and rolls. A pure function of t.
#include <cmath>

#include "draw/draw_patterns.h"
#include "scenes/scenes.h"

namespace {

// One copy per integer i from 400 down to -400 in steps of 20: the integer serves as an
// angle, and the pulse's phase differs by 20 radians from copy to copy.
void DrawColumn(IDirect3DDevice9* device, double t) {
  for (int i = 400; i >= -400; i -= 20) {
    const float pulse = static_cast<float>(1 + 0.5 * std::sin(i + t * 4));
    const float s = pulse * 0.3f;
    const float tilt = static_cast<float>(i - 0.5 * t), turn = static_cast<float>(0.5 * t + i);
    MeshDraw(device,
             WorldMatrix({.rotation = {tilt, turn, tilt}, .scale = {s, s, s}, .translation = {{0, float(i), 0}}}),
             g_pMeshHotTeen, g_pTexCave.Get());
  }
}

}  // namespace

void Scene17(IDirect3DDevice9* device, double t, float) {
  Camera camera;
  // 1. Into target A, with the lighting reset between the clear and the projections.
  OpenTargetPass(device, g_TargetA, 0xFFFFFFFF);
  ClearPointLighting(device);
  SetTargetProjections(device, camera, kFov08Pi);

  // 2. The circling, rolling camera.
  SetView(device, camera,
          LookAt({static_cast<float>(120 * std::sin(t)), 0, static_cast<float>(120 * std::cos(t))}, {0, 0, 0},
                 {0, static_cast<float>(std::sin(t) + 0.5), static_cast<float>(std::cos(t) + 0.5)}));

  // 3. Head and column lit; the backdrop unlit; the floor by the ambient term only.
  LitDraw(device, WorldMatrix({.scale = {0.3f, 0.3f, 0.3f}}), g_pMeshHead, g_pTexHead.Get());
  DrawColumn(device, t);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  MeshDraw(device, WorldMatrix({.scale = {20, 20, 20}, .translation = {{0, 0, 0}}}), g_pMeshHotTeen, g_pTexCBG.Get());
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->LightEnable(0, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  MeshDraw(device, WorldMatrix({.scale = {0.7f, 0.05f, 0.7f}, .translation = {{0, -30, 0}}}), g_pMeshTsunami,
           g_pTexHrkRedz2.Get());
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  device->LightEnable(0, TRUE);
  EndTargetPass(g_TargetA);

  // 4. The picture on the panel, with the effect's glow turned far up.
  BeginBackBuffer(device, 0xFF000000, camera);
  SetView(device, camera, PanelView());
  ScreenPanel(device, camera, g_TargetA.pTexture, {0.84f, 0.62f, 1}, {0, 0, 10.25f}, 1.0f * 7,
              static_cast<float>(t * 0.33333334f));
}

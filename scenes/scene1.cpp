// Scene 1 (99.5 to 128 s): the island over the water, rendered from two cameras into
// targets A and D and cross-faded on the screen panel by a script keyed to the time spent
// in the scene, with a framing picture laid over it.
#include <cmath>

#include "draw/draw_patterns.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {

// Fade in to view B after 5 s, hold, fade back to view A after 15 s; then stay.
void RunScript(float dt) {
  g_fScene1Clock += dt;
  if (g_nScene1Phase == 0) {
    if (g_nScene1CamA == 0 && g_fScene1Clock > 5) g_fScene1Fade += dt * 0.125f;
    if (g_fScene1Fade >= 1) {
      g_nScene1Phase = 1;
      g_nScene1CamA = 1;
    }
  } else if (g_nScene1Phase == 1) {
    if (g_nScene1CamA == 1 && g_fScene1Clock > 15) g_fScene1Fade -= dt * 0.125f;
    if (g_fScene1Fade <= 0) {
      g_nScene1Phase = 2;
      g_nScene1CamA = 2;
    }
  }
  if (g_fScene1Fade >= 1)
    g_fScene1Fade = 1;
  else if (g_fScene1Fade <= 0)
    g_fScene1Fade = 0;
}

// Camera A slides along x in its first setting, then orbits at radius 120.
D3DXVECTOR3 CameraAEye(double t, float dt) {
  if (g_nScene1CamA == 0) {
    g_fScene1Drift += dt * 10;
    return {g_fScene1Drift - 400, 50, 120};
  }
  return {static_cast<float>(120 * std::sin(t * 0.5)), 50, static_cast<float>(120 * std::cos(t * 0.5))};
}

// The lit island, then the unlit water surface tilted by 71 radians (about 108 degrees).
void DrawIslandSet(IDirect3DDevice9* device, bool setMaterial) {
  LitDraw(device, WorldMatrix({.scale = {0.3f, 0.3f, 0.3f}}), g_pMeshFyFaenAss, g_pTexIsland.Get(), setMaterial);
  ClearPointLighting(device);
  MeshDraw(device, WorldMatrix({.rotation = {71, 0, 0}, .scale = {30.3f, 0.3f, 30.3f}, .translation = {{0, -15, 0}}}),
           g_pMeshKebabForYou, g_pTexWater.Get());
}

void RenderView(IDirect3DDevice9* device, const RenderTarget& target, const D3DXMATRIX& view, bool setMaterial) {
  Camera camera;
  BeginTargetPass(device, target, 0xFFCCCCFF, kFov07Pi, camera);
  SetView(device, camera, view);
  DrawIslandSet(device, setMaterial);
  EndTargetPass(target);
}

}  // namespace

void Scene1(IDirect3DDevice9* device, double t, float dt) {
  // 1-3. Script, then both cameras.
  RunScript(dt);
  const D3DXMATRIX viewA = LookAt(CameraAEye(t, dt));
  const D3DXMATRIX viewB = LookAt({-120, 90, -100});

  // 4-5. View A into target A, view B into target D (which keeps pass A's material).
  RenderView(device, g_TargetA, viewA, true);
  RenderView(device, g_TargetD, viewB, false);

  // 6. Both views on the panel, cross-faded, and the framing picture over them.
  Camera camera;
  BeginBackBuffer(device, 0xFF000000, camera);
  SetView(device, camera, PanelView());
  const float time = static_cast<float>(t * 0.33333334f);
  ScreenPanel(device, camera, g_TargetD.pTexture, {0.84f, 0.62f, 1}, {0, 0, 10.25f}, g_fScene1Fade, time);
  ScreenPanel(device, camera, g_TargetA.pTexture, {0.86f, 0.62f, 1}, {0, 0, 10.25f}, 1 - g_fScene1Fade, time);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTexture(0, g_pTexOg2.Get());
  if (g_pMeshKebabForYou) g_pMeshKebabForYou->DrawSubset(0);
}

// Scene 18 (171 to 227.5 s): back on the island under a layer of clouds, a small head
// sinks and lands, builds up speed, lights a flame, spins up with a greeting plate below
// it and lifts off through the clouds, the camera following, while the sky darkens from
// 205 s. A framing picture fades in over the panel from the landing on.
#include "content/scatter.h"
#include "draw/draw_patterns.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {

// Head, flame and plate stand on the vertical line x = -18, z = -102.
constexpr float kStandX = -18, kStandZ = -102;

D3DCOLOR DarkenSky(double t, float dt) {
  if (t >= 205) {
    g_fScene18SkyRG -= dt * 0.033333335f;
    g_fScene18SkyB -= dt * 0.033333335f;
  }
  if (g_fScene18SkyRG <= 0) g_fScene18SkyRG = 0;
  if (g_fScene18SkyB <= 0) g_fScene18SkyB = 0;
  const DWORD r = static_cast<DWORD>(g_fScene18SkyRG * 255), b = static_cast<DWORD>(g_fScene18SkyB * 255);
  return 0xFF000000 + r * 0x10000 + r * 0x100 + b;
}

void Descend(float dt) {
  g_fScene18Height -= dt * 40;
  g_fScene18EyeY -= dt * 35;
  if (g_fScene18Height <= 5) g_fScene18Height = 5;
  if (g_fScene18EyeY <= 10) g_fScene18EyeY = 10;
}

// Landing arms the launch; from speed 10 the head rises against the constant descent,
// so it lifts off only once the speed passes 40. From height 22 the camera follows.
void Launch(float dt) {
  if (g_fScene18Height <= 5) g_bScene18Launched = 1;
  if (g_bScene18Launched) g_fScene18Speed += dt * 4;
  if (g_fScene18Speed >= 10) {
    g_fScene18Height += g_fScene18Speed * dt;
    g_fScene18Spin += dt;
    g_fScene18Flame += dt * 0.1f;
  }
  if (g_fScene18Height >= 22 && g_bScene18Launched) {
    g_fScene18EyeY = g_fScene18Height - 17;
    g_fScene18GreetTimer += dt;
  }
}

void DrawIslandAndHead(IDirect3DDevice9* device) {
  LitDraw(device, WorldMatrix({.scale = {0.3f, 0.3f, 0.3f}}), g_pMeshFyFaenAss, g_pTexIsland.Get());
  MeshDraw(device,
           WorldMatrix({.rotation = {0, -1.5f * g_fScene18Spin, 0},
                        .scale = {0.02f, 0.02f, 0.02f},
                        .translation = {{kStandX, g_fScene18Height, kStandZ}}}),
           g_pMeshHead, g_pTexHead.Get());
  ClearPointLighting(device);
  MeshDraw(device, WorldMatrix({.rotation = {71, 0, 0}, .scale = {30.3f, 0.3f, 30.3f}, .translation = {{0, -15, 0}}}),
           g_pMeshKebabForYou, g_pTexWater.Get());
}

void DrawFlame(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  MeshDraw(device,
           WorldMatrix({.rotation = {0, -g_fScene18Spin, 0},
                        .scale = {0.025f, g_fScene18Flame, 0.025f},
                        .translation = {{kStandX, g_fScene18Height - 10, kStandZ}}}),
           g_pMeshTsunami, g_pTexFire.Get());
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

// The plate changes picture every 6 s of following, five pictures in all.
void DrawGreetingPlate(IDirect3DDevice9* device) {
  const D3DXMATRIX world = WorldMatrix({.rotation = {0, 2 * g_fScene18Spin, 0},
                                        .scale = {0.03f, 0.05f, 0.03f},
                                        .translation = {{kStandX, g_fScene18Height - 12, kStandZ}}});
  device->SetTransform(D3DTS_WORLD, &world);
  if (g_fScene18GreetTimer >= 6) {
    if (++g_nScene18Greet > 4) g_nScene18Greet = 4;
    g_fScene18GreetTimer = 0;
  }
  device->SetTexture(0, g_pTexGreet[g_nScene18Greet].Get());
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  if (g_fScene18Speed >= 10 && g_pMeshTsunami) g_pMeshTsunami->DrawSubset(0);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void DrawClouds(IDirect3DDevice9* device, const D3DXMATRIX& view) {
  for (int i = 0; i < 50; ++i) {
    const ScatterPoint p = GetScatterPoint(g_CloudField, i);
    BillboardDraw(device, view, {p.x, p.y, p.z}, 14, 7, p.kind == 1 ? g_pTexCloud1.Get() : g_pTexCloud2.Get());
  }
}

}  // namespace

void Scene18(IDirect3DDevice9* device, double t, float dt) {
  Camera camera;
  // 1-3. The sky colour clears target A.
  BeginTargetPass(device, g_TargetA, DarkenSky(t, dt), kFov07Pi, camera);

  // 4-6. Descent, the camera on the head, the island set.
  Descend(dt);
  SetView(device, camera, LookAt({-5, g_fScene18EyeY, -107}, {kStandX, g_fScene18Height, kStandZ}));
  DrawIslandAndHead(device);

  // 7-11. The launch story, flame, plate and the clouds, alpha-blended in entry order.
  Launch(dt);
  DrawFlame(device);
  DrawGreetingPlate(device);
  SetAlphaBlend(device, TRUE);
  DrawClouds(device, camera.view);
  EndTargetPass(g_TargetA);

  // 12-13. The picture on the panel and the framing picture fading in from the landing.
  BeginBackBuffer(device, 0xFF000000, camera);
  SetView(device, camera, PanelView());
  const float time = static_cast<float>(t * 0.33333334f);
  ScreenPanel(device, camera, g_TargetA.pTexture, {0.84f, 0.62f, 1}, {0, 0, 10.25f}, 1.0f * 7, time);
  if (g_bScene18Launched) g_fScene18LandTime += dt;
  ScreenPanel(device, camera, g_pTexOg87.Get(), {0.84f, 0.62f, 1}, {0, 0, 10.25f}, g_fScene18LandTime, time,
              kNoMeshTexture);
}

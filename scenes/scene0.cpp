// Scene 0: the opening titles and the ring tunnel (0 to 57 s), and the closing span
// (238 to 271 s), which draws only the tunnel on its second camera path. Every frame
// draws into target A and shows it on the screen panel; from 36.5 to 150 s a small sign
// lies over the panel.
#include <cmath>

#include "audio/soundtrack.h"
#include "content/scatter.h"
#include "draw/draw_patterns.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {

// Title 1 gives way to title 2, then title 3 rises and falls while the figure fades out.
// Frame-counted: it starts on the 100th scene-0 frame; from then on every rate is per second.
void RunTitleScript(float dt) {
  if (++g_nScene0TitleFrames < 100) return;
  const float a = dt * 0.125f;
  g_fScene0Title1Fade -= a;
  g_fScene0Title2Fade += a;
  if (g_fScene0Title2Fade >= 1.5f || g_fScene0Title3Fade > 0) g_fScene0Title3Fade += a;
  if (g_fScene0Title3Fade >= 0.1f) g_fScene0Title2Fade -= dt * 0.5f;
  if (g_fScene0Title2Fade < -2) {
    g_fScene0Title3Fade -= dt * 0.5f;
    g_fScene0FigureFadeOut += dt * 0.25f;
  }
}

void DrawTitles(IDirect3DDevice9* device, const Camera& camera, double t) {
  const float time = static_cast<float>(t * 0.33333334f);
  const Placement card{.scale = {0.15f, 0.085f, 1}};
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, g_pTexStart1.Get(), card, time, g_fScene0Title1Fade);
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, g_pTexStart2.Get(), card, time, g_fScene0Title2Fade);
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, g_pTexStart3.Get(), card, time, g_fScene0Title3Fade);
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshOrlenk, g_pTexEnv.Get(),
             {.rotation = {0, static_cast<float>(t), 0}, .scale = {0.08f, 0.08f, 0.08f}, .translation = {{10, 0, -10}}},
             time, g_fSpectrum[90] * 20 - g_fScene0FigureFadeOut);
}

// 50 leaves facing the current camera, under whatever lighting, fog and blend are set.
void DrawLeaves(IDirect3DDevice9* device, const Camera& camera) {
  for (int i = 0; i < 50; ++i) {
    const ScatterPoint p = GetScatterPoint(g_ScatterCube, i);
    BillboardDraw(device, camera.view, {p.x, p.y, p.z}, 7, 7, g_pTexLeaf.Get());
  }
}

// The chrome sculpture spinning in white fog, seen from an orbiting camera.
void DrawOrbit(IDirect3DDevice9* device, Camera& camera, double t) {
  SetView(device, camera,
          LookAt({static_cast<float>(60 * std::sin(t)), static_cast<float>(10 * std::sin(t)),
                  static_cast<float>(20 * std::cos(t))}));
  const float a = static_cast<float>(t);
  const D3DXMATRIX world =
      WorldMatrix({.rotation = {a, a, a}, .scale = {0.2f, 0.2f, 0.2f}, .translation = {{0, 0, 0}}});
  device->SetTransform(D3DTS_WORLD, &world);

  SetPointLighting(device);
  SetFigureStates(device);
  SetSphereMapping(device);
  SetWhiteFog(device);
  device->SetTexture(0, g_pTexEnv.Get());
  if (g_pMeshFaenTilMasDa) g_pMeshFaenTilMasDa->DrawSubset(0);
  ClearSphereMapping(device);

  SetAlphaBlend(device, TRUE);
  DrawLeaves(device, camera);
  SetAlphaBlend(device, FALSE);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  ClearPointLighting(device);
}

// 25 twisting rings in the same fog; the camera changes its path at 100.7 s.
void DrawTunnel(IDirect3DDevice9* device, Camera& camera, double t) {
  if (t < 100.7) {
    SetView(device, camera,
            LookAt({0, 0, static_cast<float>(-90 * std::sin(t))},
                   {static_cast<float>(20 * std::sin(t)), static_cast<float>(40 * std::cos(t)),
                    static_cast<float>(-100 * std::sin(0.5 * t))}));
  } else {
    SetView(device, camera,
            LookAt({static_cast<float>(-40 * std::cos(t)), static_cast<float>(-40 * std::sin(t)), 0},
                   {0, 0, static_cast<float>(-100 * std::sin(0.5 * t))}));
  }
  const float s = static_cast<float>(0.05 + 0.03 * std::sin(t + 0.5));
  for (float z = -120; z <= 120; z += 10) {
    const D3DXMATRIX world = WorldMatrix({.rotation = {0, 0, static_cast<float>(2 * std::sin(t + 0.5f * z))},
                                          .scale = {s, s, 0.05f},
                                          .translation = {{0, 0, z}}});
    device->SetTransform(D3DTS_WORLD, &world);
    SetPointLighting(device);
    SetRenderStates(device, {{D3DRS_CULLMODE, D3DCULL_NONE}, {D3DRS_FILLMODE, D3DFILL_SOLID}});
    SetWhiteFog(device);
    device->SetTexture(0, g_pTexEnv.Get());
    if (g_pMeshRing) g_pMeshRing->DrawSubset(0);
  }
  SetAlphaBlend(device, TRUE);
  DrawLeaves(device, camera);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  ClearPointLighting(device);
}

}  // namespace

void Scene0(IDirect3DDevice9* device, double t, float dt) {
  Camera camera;
  // 1-2. Into target A, with the title camera.
  BeginTargetPass(device, g_TargetA, 0xFFFFFFFF, kFov07Pi, camera);
  camera.view = LookAt({0, 0, -30});
  SetProjection(device, camera, SceneProjection());

  // 3-6. The title script runs on every scene-0 frame; the sections follow the clock.
  RunTitleScript(dt);
  if (t <= 28.7) DrawTitles(device, camera, t);
  if (t >= 28.7 && t <= 42.7) DrawOrbit(device, camera, t);
  if (t >= 42.7) DrawTunnel(device, camera, t);

  // 7-9. The back buffer shows the target on the panel, fading in after 30 frames.
  EndTargetPass(g_TargetA);
  BeginBackBuffer(device, 0xFFFFFFFF, camera);
  if (++g_nScene0PanelFrames >= 30) g_fScene0PanelFade += dt;
  SetView(device, camera, PanelView());
  ScreenPanel(device, camera, g_TargetA.pTexture, {0.84f, 0.62f, 1}, {0, 0, 10.25f}, g_fScene0PanelFade,
              static_cast<float>(t * 0.33333334f));

  // 10. The sign over the panel, fixed-function under the panel camera.
  if (t >= 36.5 && t <= 150) {
    const D3DXMATRIX world = ScaleThenTranslate({0.3f, 0.1f, 1}, {30, -35, 8.25f});
    device->SetTransform(D3DTS_WORLD, &world);
    SetAlphaBlend(device, TRUE);
    device->SetTexture(0, g_pTexBbb.Get());
    if (g_pMeshKebabForYou) g_pMeshKebabForYou->DrawSubset(0);
    SetAlphaBlend(device, FALSE);
  }
}

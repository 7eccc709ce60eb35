// Scene 15 (within 71 to 99.5 s and 156 to 171 s): a sphere-mapped figure tumbling
// between tsunami walls, seen from a camera that jumps between five orbits on beats, with
// its glow and an echo trail of 81 panels. Each beat also raises the counter that hands
// the screen to scene 16.
#include <cmath>

#include "audio/soundtrack.h"
#include "scenes/echo_panels.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {

D3DXVECTOR3 OrbitEye(int mode, double t) {
  const auto r = [](double v) { return static_cast<float>(30 * v); };
  switch (mode) {
    case 0:
      return {0, 0, 30};
    case 1:
      return {r(std::cos(t)), 0, r(std::sin(t))};
    case 2:
      return {20, r(std::sin(t)), r(std::cos(t))};
    case 3:
      return {r(std::sin(t)), 0, r(std::cos(t))};
    default:
      return {30, r(std::sin(t)), 30};
  }
}

// A beat (kBeatLevel in bin kBeatBin) once the timer has run out. It moves the camera to the
// next orbit from the next frame on and counts towards the hand-over.
void BeatStep(float dt) {
  g_fScene15BeatTimer -= dt;
  if (g_fSpectrum[kBeatBin] >= kBeatLevel && g_fScene15BeatTimer <= 0) {
    g_nScene15CamMode += 1;
    g_nSceneFlipCount += 1;
    g_fScene15BeatTimer = 1.0f;
  }
  if (g_nScene15CamMode > 4) g_nScene15CamMode = 0;
}

D3DXMATRIX FigureWorld(float a, float scale, float x) {
  return WorldMatrix({.rotation = {a, a, a}, .scale = {scale, scale, scale}, .translation = {{x, -15, 0}}});
}

float EchoFadeOf(float k) {
  return g_fSpectrum[31] * 3 * (1.5f - k);
}

}  // namespace

void Scene15(IDirect3DDevice9* device, double t, float dt) {
  Camera camera;
  const float a = static_cast<float>(t * 0.5);
  const D3DXVECTOR3 lightDir{1, 0, 0};

  // Pass A: backdrop, then the orbit camera chosen before this frame's beat step.
  BeginTargetPass(device, g_TargetA, 0xFF000000, kFovHalfPi, camera);
  DrawEchoBackdrop(device, camera);
  const D3DXMATRIX orbitView = LookAt(OrbitEye(g_nScene15CamMode, t));
  BeatStep(dt);
  SetView(device, camera, orbitView);
  DrawTsunamiWalls(device, t);
  SphereMapDraw(device, FigureWorld(a, 0.3f, 0), g_pMeshPemmick, g_pTexEnv.Get());
  FullViewOverlay(device, camera, g_pTexTech.Get(), true);
  EndTargetPass(g_TargetA);

  // Passes B and C: the figure alone, mapped with two pictures each.
  FigurePass(
      device, g_TargetB, camera, orbitView,
      [&] { SphereMapDraw(device, FigureWorld(a, 0.31f, 0), g_pMeshPemmick, g_pTexBlend.Get()); },
      [&] { SphereMapDraw(device, FigureWorld(a, 0.3f, 0), g_pMeshPemmick, g_pTexEnv.Get()); });
  FigurePass(
      device, g_TargetC, camera, orbitView,
      [&] { SphereMapDraw(device, FigureWorld(a, 0.31f, 0), g_pMeshPemmick, g_pTexGlow.Get()); },
      [&] { SphereMapDraw(device, FigureWorld(a, 0.4f, -10), g_pMeshPemmick, g_pTexBlack.Get()); });

  // Back buffer: the panels, then the small centre overlay with the ordinary blend left on.
  ComposeEchoPanels(device, camera, lightDir, 4.0f, EchoFadeOf);
  SetAlphaBlend(device, TRUE);
  SetTextureAlphaStates(device);
  SetTextureAlphaStates(device);
  QuadDraw(device, TranslateThenScale({0, 0, 0}, {0.81f, 0.6f, 1}), g_pTexTech.Get());
}

// Scene 16 (scene 15's partner in its windows): the same frame layout with an
// effect-shaded figure, wider orbits, another overlay and a short echo trail. Its beats
// raise the shared counter until it reaches 20, which hands the screen back to scene 15.
#include <cmath>

#include "audio/soundtrack.h"
#include "scenes/echo_panels.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {

D3DXVECTOR3 OrbitEye(int mode, double t) {
  const auto r = [](double v) { return static_cast<float>(50 * v); };
  switch (mode) {
    case 0:
      return {0, 0, 50};
    case 1:
      return {r(std::cos(t)), 0, r(std::sin(t))};
    case 2:
      return {50, r(std::sin(t)), r(std::cos(t))};
    case 3:
      return {r(std::sin(t)), 0, r(std::cos(t))};
    default:
      return {r(std::cos(t)), r(std::sin(t)), 50};
  }
}

void BeatStep(float dt) {
  g_fScene16BeatTimer -= dt;
  if (g_fSpectrum[kBeatBin] >= kBeatLevel && g_fScene16BeatTimer <= 0) {
    g_nScene16CamMode += 1;
    g_fScene16BeatTimer = 1.0f;
    g_nSceneFlipCount += 1;
  }
  if (g_nSceneFlipCount >= 20) g_nSceneFlipCount = 0;
  if (g_nScene16CamMode > 4) g_nScene16CamMode = 0;
}

// The figure through its effect, projected with the pass's 90-degree target projection
// while the device keeps g_mProj for the fixed-function draws.
void FigureDraw(IDirect3DDevice9* device, const Camera& camera, double t) {
  const float a = static_cast<float>(t * 0.5);
  ObjectDraw(device, camera, g_pEffectDrovane, g_pMeshHotTeen, g_pTexBlend.Get(),
             {.rotation = {a, a, a}, .scale = {0.3f, 0.3f, 0.3f}}, static_cast<float>(t), kNoFade,
             kSolid | kBlendInPass);
}

float EchoFadeOf(float k) {
  return (1.3f - k) * g_fSpectrum[31] * 3;
}

}  // namespace

void Scene16(IDirect3DDevice9* device, double t, float dt) {
  Camera camera;

  // Pass A: scene 15's backdrop, the orbit camera, walls, figure and overlay.
  BeginTargetPass(device, g_TargetA, 0xFF000000, kFovHalfPi, camera);
  DrawEchoBackdrop(device, camera);
  const D3DXMATRIX orbitView = LookAt(OrbitEye(g_nScene16CamMode, t));
  BeatStep(dt);
  SetView(device, camera, orbitView);
  DrawTsunamiWalls(device, t);
  FigureDraw(device, camera, t);
  FullViewOverlay(device, camera, g_pTexTech1.Get(), false);
  EndTargetPass(g_TargetA);

  // Passes B and C: the figure twice each.
  const auto figure = [&] { FigureDraw(device, camera, t); };
  FigurePass(device, g_TargetB, camera, orbitView, figure, figure);
  FigurePass(device, g_TargetC, camera, orbitView, figure, figure);

  // Back buffer: the panels with a 20-step trail, then the ordinary blend left on.
  ComposeEchoPanels(device, camera, kStandardLightDir, 1.0f, EchoFadeOf);
  SetAlphaBlend(device, TRUE);
  SetTextureAlphaStates(device);
}

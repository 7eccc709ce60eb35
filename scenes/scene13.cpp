// Scene 13 (57 to 71 s): three nested spheres turning under a circling wide-angle
// camera, and in front of them a picture card that flashes with the music, a black cover
// that fades out, and a number card that counts 1 to 4 on beats. Drawn straight into the
// back buffer.
#include <cmath>

#include "audio/soundtrack.h"
#include "draw/draw_patterns.h"
#include "scenes/scene_state.h"
#include "scenes/scenes.h"

namespace {

// Peak hold with decay: a loud bin 90 re-triggers the card at 20 × bin 31.
void UpdatePictureFade(float dt) {
  if (g_fSpectrum[90] * 20 >= g_fScene13PictureFade) g_fScene13PictureFade = g_fSpectrum[31] * 20;
  g_fScene13PictureFade -= dt * 0.33333334f;
  if (g_fScene13PictureFade <= 0) g_fScene13PictureFade = 0;
}

// The number card drifts toward the viewer and steps on a beat once its timer has run out.
IDirect3DTexture9* UpdateNumberCard(float dt) {
  g_fScene13NumberZ -= dt;
  if (g_nScene13Number < 4)
    g_fScene13NumberFade += dt * 0.125f;
  else
    g_fScene13NumberFade -= dt * 0.25f;
  g_fScene13BeatTimer -= dt * 0.5f;
  if (g_fScene13BeatTimer <= 0 && g_fSpectrum[1] >= 0.05f) {
    g_fScene13BeatTimer = 1.0f;
    g_nScene13Number += 1;
  }
  switch (g_nScene13Number) {
    case 1:
      return g_pTexNum1.Get();
    case 2:
      return g_pTexNum2.Get();
    case 3:
      return g_pTexNum3.Get();
    default:
      return g_pTexNum4.Get();
  }
}

}  // namespace

void Scene13(IDirect3DDevice9* device, double t, float dt) {
  Camera camera;
  // 1-2. Back buffer, wide lens, the camera circling the spheres.
  device->BeginScene();
  SetProjection(device, camera, WideProjection());
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
  SetView(device, camera, LookAt({static_cast<float>(30 * std::sin(t)), 20, static_cast<float>(-30 * std::cos(t))}));

  // 3. Sphere layers: each adds bin 31 to the spin sum before it is drawn.
  const float p = static_cast<float>(t * 0.5), q = static_cast<float>(t * (1.0 / 3.0));
  const float s = static_cast<float>(t * 0.25);
  g_fScene13SpinSum += g_fSpectrum[31];
  ObjectDraw(device, camera, g_pEffectTest, g_pMeshSphere, g_pTexBlend.Get(),
             {.rotation = {p, q, s}, .scale = {1.3f, 1.3f, 1.3f}}, 0, kNoFade, kSolid | kBlendInPass);
  g_fScene13SpinSum += g_fSpectrum[31];
  ObjectDraw(device, camera, g_pEffectTest, g_pMeshSphere, g_pTexBlend.Get(),
             {.rotation = {p, q, s}, .scale = {1.1f, 1.1f, 1.1f}}, 0, kNoFade, kSolid | kAdditiveInPass);
  g_fScene13SpinSum += g_fSpectrum[31];
  const float spin = static_cast<float>(t * 0.2 + g_fScene13SpinSum * -0.2);
  ObjectDraw(device, camera, g_pEffectTest, g_pMeshSphere, g_pTexBlend.Get(),
             {.rotation = {q, p, spin}, .scale = {0.9f, 0.9f, 0.9f}}, 0, kNoFade, kSolid | kInheritBlend);

  // 4-5. Ordinary blend, the card camera, a fresh depth buffer.
  SetAlphaBlend(device, FALSE);
  SetTextureAlphaStates(device);
  SetProjection(device, camera, SceneProjection());
  camera.view = LookAt({0, 0, -30});
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);
  ClearDepth(device);

  // 6. The cards, each updated just before it is drawn.
  const float time = static_cast<float>(t * 0.33333334f);
  UpdatePictureFade(dt);
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, g_pTexSkarvemoen.Get(), {.scale = {0.4f, 0.3f, 0.2f}},
             time, g_fScene13PictureFade);
  g_fScene13CoverFade -= dt * 0.2f;
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, g_pTexBlack.Get(), {.scale = {0.45f, 0.35f, 0.2f}},
             time, g_fScene13CoverFade);
  IDirect3DTexture9* number = UpdateNumberCard(dt);
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, number,
             {.scale = {0.1f, 0.05f, 0.1f}, .translation = {{0, 0, g_fScene13NumberZ}}, .rotated = false}, time,
             g_fScene13NumberFade, kAlphaStatesFirst);
}

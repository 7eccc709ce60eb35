#include "frame/overlay.h"

#include "audio/soundtrack.h"
#include "draw/draw_patterns.h"
#include "scenes/scene_state.h"

namespace {

void OverlayDraw(IDirect3DDevice9* device, const Camera& camera, IDirect3DBaseTexture9* texture,
                 const D3DXVECTOR3& scale, const D3DXVECTOR3& translation, float time, float fade) {
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, texture,
             {.scale = scale, .translation = translation, .rotated = false}, time, fade);
}

}  // namespace

void OverlayPass(IDirect3DDevice9* device, double t, float dt) {
  // 1. The overlay camera, set whether or not anything is drawn: at z = 0 it sees x from
  //    -40 to 40 and y from -30 to 30.
  Camera camera;
  SetProjection(device, camera, SceneProjection());
  SetView(device, camera, LookAt({0, 0, -30}));
  const float time = static_cast<float>(t * 0.33333334f);

  // 3. The closing roll rises from far below the view from 235 s to the end.
  if (t >= 235) {
    g_fClosingRollY += 6 * dt;
    g_fClosingRollFade += 0.2f * dt;
    OverlayDraw(device, camera, g_pTexOg3.Get(), {0.45f, 0.9f, 0.2f}, {0, g_fClosingRollY - 110, 0}, time,
                g_fClosingRollFade);
  }

  // 4. The leaf badge pulses with the bass while the head is in its column.
  if (t >= 128 && t <= 156)
    OverlayDraw(device, camera, g_pTexLeaf.Get(), {0.08f, 0.08f, 1}, {-20, -20, 0}, time, 20 * g_fSpectrum[1]);

  // 5. The caption fades in over the island, holds, and fades out from 115 s.
  if (t >= 99.5 && t <= 128) {
    if (t >= 115)
      g_fCaptionFade -= 0.2f * dt;
    else
      g_fCaptionFade += 0.2f * dt;
    if (g_fCaptionFade >= 1) g_fCaptionFade = 1;
    OverlayDraw(device, camera, g_pTexDt0.Get(), {0.15f, 0.198f, 1}, {-15, 0, 0}, time, g_fCaptionFade);
  }
}

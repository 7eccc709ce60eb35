/*
 * Draws the stages of a frame that its callers share, passing results on through device state and
 * the caller's camera. Backdrop and walls go through one additive mesh draw into whichever target
 * the caller has begun. The composition then samples targets A, B and C, so their passes must come
 * first.
 */
#include "scenes/echo_panels.h"

void AdditiveMeshDraw(IDirect3DDevice9* device, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture,
                      const D3DXMATRIX& world) {
  device->SetTransform(D3DTS_WORLD, &world);
  SetAdditiveBlend(device);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetTexture(0, texture);
  // A null mesh skips only the draw; the state resets below still run.
  if (mesh) mesh->DrawSubset(0);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
  SetTextureAlphaStates(device);
  SetAlphaBlend(device, FALSE);
}

void DrawEchoBackdrop(IDirect3DDevice9* device, Camera& camera) {
  SetView(device, camera, LookAt({0, 0, 30}));
  // 109.95 radians is about 179.7 degrees after whole turns: the backdrop faces the camera.
  AdditiveMeshDraw(device, g_pMeshKebabForYou, g_pTexMiback.Get(),
                   WorldMatrix({.rotation = {0, 109.95f, 0}, .scale = {0.7f, 0.6f, 1.0f}, .translation = {{0, 0, 0}}}));
  ClearDepth(device);
}

void DrawTsunamiWalls(IDirect3DDevice9* device, double t) {
  const float angle = static_cast<float>(t);
  AdditiveMeshDraw(device, g_pMeshTsunami, g_pTexDes.Get(),
                   WorldMatrix({.rotation = {0, angle, 0}, .scale = {3.5f, 4.5f, 3.5f}, .translation = {{0, -250, 0}}}));
  // The same mesh 248 units higher, with the angle negated.
  AdditiveMeshDraw(device, g_pMeshTsunami, g_pTexDes.Get(),
                   WorldMatrix({.rotation = {0, -angle, 0}, .scale = {3.5f, 4.5f, 3.5f}, .translation = {{0, -2, 0}}}));
}

void ComposeEchoPanels(IDirect3DDevice9* device, Camera& camera, const D3DXVECTOR3& lightDir, float kLimit,
                       EchoFade fade) {
  BeginBackBuffer(device, 0xFF000000, camera);
  SetView(device, camera, PanelView());
  ScreenPanel(device, camera, g_TargetA.pTexture, {0.85f, 0.63f, 1}, {0, 0, 10.25f}, 1.0f, 0, kNoBlend, lightDir);

  // The kInheritBlend draws below rely on this blend, which is still set on return.
  SetAdditiveBlend(device);
  const D3DXVECTOR3 panelScale{0.81f, 0.6f, 1};
  ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, g_TargetC.pTexture,
             {.scale = panelScale, .translation = {{2, 1.5f, 10.25f}}}, 0, 1.0f, kInheritBlend, lightDir);
  float k = 0;
  // The test comes last, so one panel is drawn even for a zero limit.
  do {
    // Each step moves the panel one unit: k = 0 gives z 10.25, k = 0.05 gives 9.25.
    ObjectDraw(device, camera, g_pEffectFade, g_pMeshKebabForYou, g_TargetB.pTexture,
               {.scale = panelScale, .translation = {{2, 1.5f, 10.25f - 20 * k}}}, 0, fade(k), kInheritBlend,
               lightDir);
    k = k + 0.05f;
  } while (k < kLimit);
}

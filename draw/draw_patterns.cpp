/*
 * Builds world matrices in row-vector order and combines them with a camera record and device
 * states that outlive each call. ObjectDraw fills the effect's parameters first and then runs
 * DrawPass inside each effect pass, while the fixed-function draws rely on the transforms that
 * SetView and SetProjection sent to the device. A target pass has to be ended before
 * BeginBackBuffer starts the device's scene, because Direct3D scenes do not nest. The helpers that
 * undo a setup write fixed values, so a caller's earlier state does not come back.
 */
#include "draw/draw_patterns.h"

#include <cstring>

namespace {

const D3DXVECTOR4 kMaterialAmbient{0.35f, 0.35f, 0.35f, 0};
const D3DXVECTOR4 kMaterialDiffuse{1, 1, 1, 1};
const D3DXVECTOR3 kLightPosition{0, 20, 60};
const D3DCOLORVALUE kWhite{1, 1, 1, 1};

D3DXMATRIX Multiply(const D3DXMATRIX& a, const D3DXMATRIX& b) {
  D3DXMATRIX product;
  D3DXMatrixMultiply(&product, &a, &b);
  return product;
}

D3DXMATRIX Scaling(const D3DXVECTOR3& s) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, s.x, s.y, s.z);
  return m;
}

D3DXMATRIX Translation(const D3DXVECTOR3& t) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, t.x, t.y, t.z);
  return m;
}

D3DMATERIAL9 StandardMaterial() {
  D3DMATERIAL9 material{};
  material.Diffuse = kWhite;
  material.Ambient = kWhite;
  return material;
}

// Runs before Begin, so BeginPass sends these values with the pass; setting them inside an open
// pass would need CommitChanges.
void SetStandardEffectParameters(ID3DXEffect* effect, const Camera& camera, const D3DXMATRIX& world, float time,
                                 std::optional<float> fade, unsigned variant, const D3DXVECTOR3& lightDir) {
  const D3DXMATRIX worldViewProjection = Multiply(Multiply(world, camera.view), camera.projection);
  effect->SetValue("g_MaterialAmbientColor", &kMaterialAmbient, sizeof(kMaterialAmbient));
  effect->SetValue("g_MaterialDiffuseColor", &kMaterialDiffuse, sizeof(kMaterialDiffuse));
  effect->SetMatrix("g_mWorldViewProjection", &worldViewProjection);
  effect->SetMatrix("g_mWorld", &world);
  effect->SetFloat("g_fTime", time);
  // An effect keeps its parameters between draws, so without a fade the value from an earlier draw
  // with the same effect stays in force.
  if (fade) effect->SetFloat("g_fFadeAmnt", *fade);
  effect->SetValue("g_LightDir", &lightDir, 3 * sizeof(float));
  effect->SetValue("g_LightDiffuse", &g_vLightDiffuse, sizeof(g_vLightDiffuse));
  if (!(variant & kNoMeshTexture)) effect->SetTexture("g_MeshTexture", g_pTexCave.Get());
}

// Called between BeginPass and EndPass, so what it sets overrides the states the pass itself has
// just applied. If both blend flags are given, the additive one wins because it comes second.
// CULLMODE ends at a fixed value, whatever the caller had set.
void DrawPass(IDirect3DDevice9* device, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture, unsigned variant) {
  if (variant & kBlendInPass) SetAlphaBlend(device, TRUE);
  if (variant & kAdditiveInPass) SetAdditiveBlend(device);
  device->SetTexture(0, texture);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  if (variant & kSolid) device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  if (mesh) mesh->DrawSubset(0);
  if (variant & kSolid) device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

}  // namespace

// ---- Cameras and projections ---------------------------------------------------------
D3DXMATRIX LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at, const D3DXVECTOR3& up) {
  D3DXMATRIX view;
  D3DXMatrixLookAtLH(&view, &eye, &at, &up);
  return view;
}

// The angle is the vertical one and the width follows from the aspect. At 90 degrees and 4:3 the y
// scale is cot(45°) = 1 and the x scale is 0.75.
D3DXMATRIX Perspective(float fov, float aspect, float nearPlane) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, fov, aspect, nearPlane, 1000.0f);
  return projection;
}

D3DXMATRIX TargetProjection(float fov) { return Perspective(fov, 1.0f, 1.0f); }
D3DXMATRIX SceneProjection() { return Perspective(kFovHalfPi, kAspect4By3, 1.0f); }
D3DXMATRIX PanelProjection() { return Perspective(kFov07Pi, kAspect4By3, 1.0f); }
D3DXMATRIX WideProjection() { return Perspective(kFov09Pi, kAspect4By3, 1.0f); }
// Seen from 20 units away under PanelProjection, the plane z = 0 shows about 20 × tan(63°) = 39
// units above and below the centre and 52 to each side, which helps when sizing panels.
D3DXMATRIX PanelView() { return LookAt({0, 0, -20}); }

// Updates the record and the device together. Assigning camera.view directly would move the effect
// draws but leave the fixed-function draws under the old view.
void SetView(IDirect3DDevice9* device, Camera& camera, const D3DXMATRIX& view) {
  camera.view = view;
  device->SetTransform(D3DTS_VIEW, &camera.view);
}

void SetProjection(IDirect3DDevice9* device, Camera& camera, const D3DXMATRIX& projection) {
  camera.projection = projection;
  device->SetTransform(D3DTS_PROJECTION, &camera.projection);
}

// ---- World matrices ------------------------------------------------------------------
D3DXMATRIX WorldMatrix(const Placement& placement) {
  D3DXMATRIX world;
  if (placement.rotated) {
    D3DXMATRIX rotX, rotY, rotZ;
    D3DXMatrixRotationX(&rotX, placement.rotation.x);
    D3DXMatrixRotationY(&rotY, placement.rotation.y);
    D3DXMatrixRotationZ(&rotZ, placement.rotation.z);
    // Scaling after the rotation stretches along the world axes, not the mesh's own. With a
    // quarter turn about z and scale (2, 1, 1), the point (1, 0, 0) turns to (0, 1, 0) and stays
    // there; scaling first would have given (0, 2, 0).
    world = Multiply(Multiply(Multiply(rotX, rotY), rotZ), Scaling(placement.scale));
  } else {
    world = Scaling(placement.scale);
  }
  // Translation comes last, so the offset is in unscaled world units.
  if (placement.translation) world = Multiply(world, Translation(*placement.translation));
  return world;
}

D3DXMATRIX ScaleThenTranslate(const D3DXVECTOR3& scale, const D3DXVECTOR3& translation) {
  return Multiply(Scaling(scale), Translation(translation));
}

// Here the scale stretches the offset too. With translation (2, 0, 0) and scale 3 the mesh's
// origin lands at x = 6, where ScaleThenTranslate would put it at x = 2.
D3DXMATRIX TranslateThenScale(const D3DXVECTOR3& translation, const D3DXVECTOR3& scale) {
  return Multiply(Translation(translation), Scaling(scale));
}

// ---- State operations ----------------------------------------------------------------
void SetAlphaBlend(IDirect3DDevice9* device, BOOL enable) { device->SetRenderState(D3DRS_ALPHABLENDENABLE, enable); }

// Does not switch blending on; that is left to SetAlphaBlend. SELECTARG1 takes the texture's alpha
// alone and ignores the diffuse alpha.
void SetTextureAlphaStates(IDirect3DDevice9* device) {
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// The ONE factor outlives the draw: a later SetAlphaBlend(TRUE) still adds to the picture until
// SetTextureAlphaStates or another call changes DESTBLEND.
void SetAdditiveBlend(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
}

D3DLIGHT9 MakePointLight(const D3DXVECTOR3& position, const D3DCOLORVALUE& colour) {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_POINT;
  light.Diffuse = colour;
  light.Specular = {0.6f * colour.r, 0.6f * colour.g, 0.6f * colour.b, 0.6f * colour.a};
  light.Ambient = {0.4f * colour.r, 0.4f * colour.g, 0.4f * colour.b, 0.4f * colour.a};
  light.Position = position;
  light.Direction = {0, 0, 0};
  light.Range = 1000.0f;
  light.Falloff = 1.0f;
  // The other two attenuation terms are zero, so the divisor is 1 at any distance and the light
  // keeps full strength up to Range, then stops. With all three at zero the divisor would be zero.
  // Direction and Falloff have no effect on a point light.
  light.Attenuation0 = 1.0f;
  return light;
}

// Applied in list order, so a later entry for the same state wins.
void SetRenderStates(IDirect3DDevice9* device, std::initializer_list<RenderStateValue> states) {
  for (const RenderStateValue& s : states) device->SetRenderState(s.state, s.value);
}

// SetRenderState takes float states as raw bits in a DWORD. A numeric cast would turn 0.04f into
// 0, while copying the bytes keeps the value: 1.0f becomes 0x3F800000.
DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

void SetPointLighting(IDirect3DDevice9* device, bool setMaterial) {
  if (setMaterial) {
    const D3DMATERIAL9 material = StandardMaterial();
    device->SetMaterial(&material);
  }
  const D3DLIGHT9 light = MakePointLight(kLightPosition, kWhite);
  // The light is described before it is enabled, since enabling a slot that was never set would
  // switch on Direct3D's default directional light.
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);
  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
}

// The light's description and the material stay in the device; only the switches and the ambient
// colour change.
void ClearPointLighting(IDirect3DDevice9* device) {
  device->LightEnable(0, FALSE);
  device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

void SetSphereMapping(IDirect3DDevice9* device) {
  // Maps a camera-space normal's x and y from [-1, 1] onto [0, 1], v flipped.
  const D3DXMATRIX sphereMap(0.5f, 0, 0, 0, 0, -0.5f, 0, 0, 0, 0, 1, 0, 0.5f, 0.5f, 0, 1);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  // The normal arrives as (x, y, z, 1), so the fourth row adds the half. A normal facing the
  // camera, (0, 0, -1), samples the centre (0.5, 0.5); one pointing up, (0, 1, 0), gives v = -0.5
  // + 0.5 = 0, the top edge.
  device->SetTransform(D3DTS_TEXTURE0, &sphereMap);
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
  // Generated coordinates replace the mesh's own, so the vertices must carry normals, which
  // LoadMeshWithNormals adds where a file has none.
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
}

// Without this, later textured draws would go on sampling by normal instead of by the mesh's first
// coordinate set.
void ClearSphereMapping(IDirect3DDevice9* device) {
  device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
}

void SetFigureStates(IDirect3DDevice9* device) {
  SetRenderStates(device, {{D3DRS_CULLMODE, D3DCULL_NONE},
                           {D3DRS_FILLMODE, D3DFILL_SOLID},
                           {D3DRS_DITHERENABLE, TRUE},
                           {D3DRS_SPECULARENABLE, FALSE},
                           {D3DRS_ZENABLE, TRUE},
                           {D3DRS_CULLMODE, D3DCULL_NONE}});
}

void SetWhiteFog(IDirect3DDevice9* device) {
  device->SetRenderState(D3DRS_FOGENABLE, TRUE);
  device->SetRenderState(D3DRS_FOGCOLOR, 0x00FFFFFF);
  device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_EXP);
  // Exponential fog keeps e^(-density × depth) of a pixel's colour: at depth 25 that is e^-1,
  // about 37 percent, and the rest is white.
  device->SetRenderState(D3DRS_FOGDENSITY, FloatBits(0.04f));
}

// ---- Effect draws --------------------------------------------------------------------
void ObjectDraw(IDirect3DDevice9* device, const Camera& camera, ID3DXEffect* effect, ID3DXMesh* mesh,
                IDirect3DBaseTexture9* texture, const Placement& placement, float time, std::optional<float> fade,
                unsigned variant, const D3DXVECTOR3& lightDir) {
  const D3DXMATRIX world = WorldMatrix(placement);
  device->SetTransform(D3DTS_WORLD, &world);
  if (effect) SetStandardEffectParameters(effect, camera, world, time, fade, variant, lightDir);

  // kNoBlend is tested first and beats the other flags here, though an in-pass flag given with it
  // still turns blending on later. With kStandard no flag matches and blending goes on now; with
  // kSolid | kBlendInPass this step makes no call and DrawPass enables it.
  if (variant & kNoBlend)
    SetAlphaBlend(device, FALSE);
  else if (!(variant & (kBlendInPass | kAdditiveInPass | kInheritBlend)))
    SetAlphaBlend(device, TRUE);
  if (variant & kAlphaStatesFirst) SetTextureAlphaStates(device);
  if (!effect) return;

  UINT passes = 0;
  // With flags 0, D3DX saves the states the effect changes and restores them at End. A failed
  // Begin opened nothing, so it must not be paired with End.
  if (FAILED(effect->Begin(&passes, 0))) return;
  for (UINT pass = 0; pass < passes; ++pass) {
    effect->BeginPass(pass);
    DrawPass(device, mesh, texture, variant);
    effect->EndPass();
  }
  effect->End();
}

void ScreenPanel(IDirect3DDevice9* device, const Camera& panelCamera, IDirect3DBaseTexture9* texture,
                 const D3DXVECTOR3& scale, const D3DXVECTOR3& translation, float fade, float time, unsigned variant,
                 const D3DXVECTOR3& lightDir) {
  // Fade precedes time in this function's parameters but follows it in ObjectDraw, and swapped
  // floats would compile silently. The placement keeps rotated true with zero angles, so its
  // rotation is the identity.
  ObjectDraw(device, panelCamera, g_pEffectZarvel, g_pMeshKebabForYou, texture,
             {.scale = scale, .translation = translation}, time, fade, variant, lightDir);
}

// ---- Fixed-function draws ------------------------------------------------------------
void MeshDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture) {
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTexture(0, texture);
  if (mesh) mesh->DrawSubset(0);
}

void LitDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture,
             bool setMaterial, std::initializer_list<RenderStateValue> states) {
  device->SetTransform(D3DTS_WORLD, &world);
  SetPointLighting(device, setMaterial);
  // Comes after the lighting setup so that a row can override LIGHTING or AMBIENT for its own
  // draw.
  SetRenderStates(device, states);
  device->SetTexture(0, texture);
  if (mesh) mesh->DrawSubset(0);
}

void SphereMapDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, ID3DXMesh* mesh,
                   IDirect3DBaseTexture9* texture) {
  device->SetTransform(D3DTS_WORLD, &world);
  SetFigureStates(device);
  SetSphereMapping(device);
  device->SetTexture(0, texture);
  if (mesh) mesh->DrawSubset(0);
  ClearSphereMapping(device);
}

void QuadDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, IDirect3DBaseTexture9* texture) {
  device->SetTransform(D3DTS_WORLD, &world);
  device->SetTexture(0, texture);
  // Checked after the world matrix and texture are sent, so later draws inherit the same state
  // whether or not the quad exists.
  if (!g_pQuadVB) return;
  device->SetStreamSource(0, g_pQuadVB, 0, kQuadStride);
  device->SetFVF(kQuadFVF);
  device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
}

// The transpose equals the inverse only while the view's 3x3 part is a pure rotation, as LookAt
// produces; a scaled view would distort the quad. The view's translation is left out, so position
// alone places it. The quad spans -1 to 1, so a width of 3 covers 6 units.
void BillboardDraw(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXVECTOR3& position, float width,
                   float height, IDirect3DBaseTexture9* texture) {
  // The inverse of the view's rotation: its transpose, upper-left 3x3 only.
  D3DXMATRIX transposed, facing;
  D3DXMatrixTranspose(&transposed, &view);
  D3DXMatrixIdentity(&facing);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) facing.m[row][col] = transposed.m[row][col];
  const D3DXMATRIX world = Multiply(Multiply(Scaling({width, height, 1}), facing), Translation(position));
  QuadDraw(device, world, texture);
}

void FullViewOverlay(IDirect3DDevice9* device, Camera& camera, IDirect3DBaseTexture9* texture,
                     bool setAlphaStates) {
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  SetProjection(device, camera, SceneProjection());
  SetView(device, camera, identity);
  // With a 90-degree view, depth 1.25 shows 1.25 units up and 1.67 sideways from the centre, so
  // half sizes of 1.3 and 1.7 just cover the edges. The z scale of 1 keeps that depth, which lies
  // beyond the near plane at 1.
  const D3DXMATRIX world = TranslateThenScale({0, 0, 1.25f}, {1.7f, 1.3f, 1});
  SetAlphaBlend(device, TRUE);
  if (setAlphaStates) SetTextureAlphaStates(device);
  QuadDraw(device, world, texture);
  SetAlphaBlend(device, FALSE);
}

// ---- Render targets ------------------------------------------------------------------
void OpenTargetPass(IDirect3DDevice9* device, const RenderTarget& target, D3DCOLOR clearColour) {
  // BeginScene binds the target's surface, so it has to precede the Clear; the null viewport means
  // the whole surface.
  if (target.pRenderToSurface) target.pRenderToSurface->BeginScene(target.pSurface, nullptr);
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
}

void SetTargetProjections(IDirect3DDevice9* device, Camera& camera, float fov) {
  SetProjection(device, camera, TargetProjection(fov));
  // Replaces the projection just sent to the device but not the one in camera, so within a pass
  // effect draws use fov with near plane 1 while fixed-function draws use 0.7 pi with near plane
  // 0.1. A later SetProjection ends that split.
  g_mProj = Perspective(kFov07Pi, 1.0f, 0.1f);
  device->SetTransform(D3DTS_PROJECTION, &g_mProj);
}

void BeginTargetPass(IDirect3DDevice9* device, const RenderTarget& target, D3DCOLOR clearColour, float fov,
                     Camera& camera) {
  OpenTargetPass(device, target, clearColour);
  SetTargetProjections(device, camera, fov);
}

// Uses the same null test as OpenTargetPass, so the begin and end calls stay balanced.
void EndTargetPass(const RenderTarget& target) {
  if (target.pRenderToSurface) target.pRenderToSurface->EndScene(0);
}

// The camera's view is left alone and the scene is left open, so the caller sets the view and ends
// the scene.
void BeginBackBuffer(IDirect3DDevice9* device, D3DCOLOR clearColour, Camera& camera) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clearColour, 1.0f, 0);
  device->BeginScene();
  SetProjection(device, camera, PanelProjection());
}

// The colours stay, so whatever is drawn next covers the picture so far regardless of its depth.
void ClearDepth(IDirect3DDevice9* device) { device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0); }

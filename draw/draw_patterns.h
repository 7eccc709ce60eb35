// draw_patterns.h — the handful of draw patterns every scene builds its picture from.
//
// A scene reads as a list of steps and draw rows; each row is one call of a pattern here:
//
//   ObjectDraw(dev, cam, g_pEffectTest, g_pMeshSphere, g_pTexBlend.Get(),
//              {.rotation = {p, q, s}, .scale = {1.3f, 1.3f, 1.3f}}, 0.f, kNoFade, kSolid | kBlendInPass);
//
// The patterns make exactly the device calls of the show's conventions, in their order,
// and set only the states they name: every other state keeps what the previous draw,
// scene or frame left, so the order of draws is part of the picture. Nothing is cached;
// every matrix and record is rebuilt for every draw.
//
// A draw whose mesh or effect is missing (content that failed to load) still makes its
// state calls but skips the effect and mesh calls it cannot make, so a damaged content
// tree shows gaps, never a crash.
#pragma once

#include <d3dx9.h>

#include <initializer_list>
#include <optional>

#include "content/resources.h"

// ---- Cameras and projections ---------------------------------------------------------
inline constexpr float kFovHalfPi = 1.5707964f;     // pi/2, 90 degrees
inline constexpr float kFov07Pi = 2.1991148f;        // 0.7 pi, 126 degrees
inline constexpr float kFov08Pi = 2.5132742f;        // 0.8 pi, 144 degrees
inline constexpr float kFov09Pi = 2.8274333f;        // 0.9 pi, 162 degrees
inline constexpr float kAspect4By3 = 1.3333334f;

// The view and projection a scene currently draws with. Effect draws take them from
// here, never from the device; fixed-function draws use whatever the device was sent.
struct Camera {
  D3DXMATRIX view;
  D3DXMATRIX projection;
};

D3DXMATRIX LookAt(const D3DXVECTOR3& eye, const D3DXVECTOR3& at = {0, 0, 0}, const D3DXVECTOR3& up = {0, 1, 0});
D3DXMATRIX Perspective(float fov, float aspect, float nearPlane);  // far plane 1000
D3DXMATRIX TargetProjection(float fov);                             // aspect 1, near 1
D3DXMATRIX SceneProjection();                                       // pi/2, 4:3, near 1
D3DXMATRIX PanelProjection();                                       // 0.7 pi, 4:3, near 1
D3DXMATRIX WideProjection();                                        // 0.9 pi, 4:3, near 1
D3DXMATRIX PanelView();                                             // from (0, 0, -20) at the origin

void SetView(IDirect3DDevice9* device, Camera& camera, const D3DXMATRIX& view);
void SetProjection(IDirect3DDevice9* device, Camera& camera, const D3DXMATRIX& projection);

// ---- World matrices ------------------------------------------------------------------
// RotX(x) × RotY(y) × RotZ(z) × Scale × Translate, multiplied left to right. A placement
// without rotation or translation leaves that factor out.
struct Placement {
  D3DXVECTOR3 rotation{0, 0, 0};
  D3DXVECTOR3 scale{1, 1, 1};
  std::optional<D3DXVECTOR3> translation;
  bool rotated = true;
};
D3DXMATRIX WorldMatrix(const Placement& placement);
D3DXMATRIX ScaleThenTranslate(const D3DXVECTOR3& scale, const D3DXVECTOR3& translation);
D3DXMATRIX TranslateThenScale(const D3DXVECTOR3& translation, const D3DXVECTOR3& scale);

// ---- State operations ----------------------------------------------------------------
void SetAlphaBlend(IDirect3DDevice9* device, BOOL enable);
// Stage-0 alpha from the texture and the ordinary SRCALPHA / INVSRCALPHA blend.
void SetTextureAlphaStates(IDirect3DDevice9* device);
// SRCALPHA / ONE with blending on: the draws that follow add to the picture.
void SetAdditiveBlend(IDirect3DDevice9* device);
D3DLIGHT9 MakePointLight(const D3DXVECTOR3& position, const D3DCOLORVALUE& colour);

struct RenderStateValue {
  D3DRENDERSTATETYPE state;
  DWORD value;
};
void SetRenderStates(IDirect3DDevice9* device, std::initializer_list<RenderStateValue> states);
DWORD FloatBits(float value);

// Standard material, the white point light at (0, 20, 60) in slot 0, LIGHTING on and
// AMBIENT 0x00202020; and the undoing of it (light 0 off, AMBIENT white, LIGHTING off).
void SetPointLighting(IDirect3DDevice9* device, bool setMaterial = true);
void ClearPointLighting(IDirect3DDevice9* device);

// Stage 0 modulating texture and diffuse, texture coordinates generated from the
// camera-space normal through the v-flipping sphere-map matrix; and its undoing (the
// colour operation and the texture matrix are left as set).
void SetSphereMapping(IDirect3DDevice9* device);
void ClearSphereMapping(IDirect3DDevice9* device);

// The states every environment-mapped figure is drawn with: double-sided, solid,
// dithered, no specular, depth-tested (cull none is set twice, as the figures always had).
void SetFigureStates(IDirect3DDevice9* device);

// White exponential fog of density 0.04.
void SetWhiteFog(IDirect3DDevice9* device);

// ---- Effect draws --------------------------------------------------------------------
enum DrawVariant : unsigned {
  kStandard = 0,
  kSolid = 1u << 0,             // FILLMODE SOLID before and after the subset, inside each pass
  kBlendInPass = 1u << 1,       // SetAlphaBlend(TRUE) opens each pass instead of preceding Begin
  kNoBlend = 1u << 2,           // SetAlphaBlend(FALSE) before Begin
  kAdditiveInPass = 1u << 3,    // each pass opens with the additive blend
  kInheritBlend = 1u << 4,      // no blend call at all: the draw takes the blend in force
  kNoMeshTexture = 1u << 5,     // "g_MeshTexture" is not set
  kAlphaStatesFirst = 1u << 6,  // SetTextureAlphaStates just before Begin
};

inline constexpr std::optional<float> kNoFade = std::nullopt;
inline const D3DXVECTOR3 kStandardLightDir{1, 0, 0.25f};

// One mesh through an effect with the standard parameters: the world matrix goes to the
// device, W × V × P and W to the effect with the material colours, time, fade (unless
// kNoFade), light and "g_MeshTexture" = the cave picture; then every pass draws subset 0
// double-sided with the draw's own texture in stage 0, and leaves CULLMODE at CCW.
void ObjectDraw(IDirect3DDevice9* device, const Camera& camera, ID3DXEffect* effect, ID3DXMesh* mesh,
                IDirect3DBaseTexture9* texture, const Placement& placement, float time, std::optional<float> fade,
                unsigned variant = kStandard, const D3DXVECTOR3& lightDir = kStandardLightDir);

// The panel mesh through the panel effect under the panel camera, showing a target's
// picture (or any texture) flat in front of the viewer.
void ScreenPanel(IDirect3DDevice9* device, const Camera& panelCamera, IDirect3DBaseTexture9* texture,
                 const D3DXVECTOR3& scale, const D3DXVECTOR3& translation, float fade, float time,
                 unsigned variant = kStandard, const D3DXVECTOR3& lightDir = kStandardLightDir);

// ---- Fixed-function draws ------------------------------------------------------------
// World matrix, stage-0 texture, subset 0.
void MeshDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture);
// The lit draw: the world matrix, SetPointLighting, the row's own states, then MeshDraw's
// texture and subset. The lighting stays on until the scene clears it.
void LitDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, ID3DXMesh* mesh, IDirect3DBaseTexture9* texture,
             bool setMaterial = true, std::initializer_list<RenderStateValue> states = {});
// The environment-mapped draw: the world matrix, the figure states, SetSphereMapping,
// texture, subset 0, ClearSphereMapping.
void SphereMapDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, ID3DXMesh* mesh,
                   IDirect3DBaseTexture9* texture);
// The quad of two triangles from (-1, -1) to (1, 1), drawn with the device's current view,
// projection, lighting, fog and blend.
void QuadDraw(IDirect3DDevice9* device, const D3DXMATRIX& world, IDirect3DBaseTexture9* texture);
// A quad facing the camera of `view`, scaled in its own plane and centred at `position`.
void BillboardDraw(IDirect3DDevice9* device, const D3DXMATRIX& view, const D3DXVECTOR3& position, float width,
                   float height, IDirect3DBaseTexture9* texture);
// A quad slightly larger than the whole view, under the scene projection and an identity
// view (both sent to the device and kept in `camera`), alpha-blended, blending left off.
void FullViewOverlay(IDirect3DDevice9* device, Camera& camera, IDirect3DBaseTexture9* texture,
                     bool setAlphaStates);

// ---- Render targets ------------------------------------------------------------------
// Opens a pass into the target (drawing and Clear go into its surface), clears it.
void OpenTargetPass(IDirect3DDevice9* device, const RenderTarget& target, D3DCOLOR clearColour);
// Target projection of the given field of view into `camera` and to the device, then
// g_mProj, which the device keeps for the pass's fixed-function draws.
void SetTargetProjections(IDirect3DDevice9* device, Camera& camera, float fov);
// OpenTargetPass followed at once by SetTargetProjections.
void BeginTargetPass(IDirect3DDevice9* device, const RenderTarget& target, D3DCOLOR clearColour, float fov,
                     Camera& camera);
void EndTargetPass(const RenderTarget& target);
// Back to the back buffer: clear to the colour, begin the device scene, panel projection.
void BeginBackBuffer(IDirect3DDevice9* device, D3DCOLOR clearColour, Camera& camera);
void ClearDepth(IDirect3DDevice9* device);

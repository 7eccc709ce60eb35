// resources.h — the holders of every device object the show draws with.
//
// Every effect, render target, mesh and texture of the asset table (content/assets.h) lives
// in one plain global declared here from its row, null until created; so do the font, the
// sprite and the full-screen quad. The device callbacks create and release them
// (app/device_resources.h) and the loader (app/loader.h) fills the meshes and most
// textures. Scenes only read them.
//
// A content file that cannot be loaded leaves its holder null: whoever draws must expect
// that. Nothing here draws, and nothing here creates or releases a device object but
// TextureSlot and LoadMeshWithNormals.
#pragma once

#include <d3dx9.h>

#include "content/assets.h"

// One texture pointer, null until loaded. Destroying the slot does nothing; the texture
// goes only through Release.
class TextureSlot {
 public:
  // Loads the file into the managed pool with its own size, format and a full mip chain,
  // releasing whatever the slot held before. A failed load leaves the slot null.
  HRESULT Load(IDirect3DDevice9* device, LPCWSTR path);
  // Loads the file again for a changed file: the new texture replaces the old only when
  // it loaded; otherwise the slot keeps what it held.
  HRESULT Reload(IDirect3DDevice9* device, LPCWSTR path);
  IDirect3DTexture9* Get() const { return texture_; }
  void Release();

 private:
  IDirect3DTexture9* texture_ = nullptr;
};

// An off-screen square target: a render-target texture, its level-0 surface and the
// render-to-surface object that draws into that surface.
struct RenderTarget {
  IDirect3DTexture9* pTexture = nullptr;
  IDirect3DSurface9* pSurface = nullptr;
  ID3DXRenderToSurface* pRenderToSurface = nullptr;
};

// The asset table's holders.
#define QB_DECLARE_EFFECT(holder, file) extern ID3DXEffect* holder;
#define QB_DECLARE_TARGET(holder, size) extern RenderTarget holder;
#define QB_DECLARE_MESH(holder, file) extern ID3DXMesh* holder;
#define QB_DECLARE_TEXTURE(holder, file) extern TextureSlot holder;
#define QB_DECLARE_TEXTURES(holder, count, files) extern TextureSlot holder[count];
QB_ASSETS(QB_DECLARE_EFFECT, QB_DECLARE_TARGET, QB_DECLARE_TEXTURE, QB_NO_ROW, QB_DECLARE_MESH, QB_DECLARE_TEXTURE,
          QB_DECLARE_TEXTURES)
#undef QB_DECLARE_EFFECT
#undef QB_DECLARE_TARGET
#undef QB_DECLARE_MESH
#undef QB_DECLARE_TEXTURE
#undef QB_DECLARE_TEXTURES

// Text drawing: the font lives with the device, the sprite with each reset.
extern ID3DXFont* g_pFontLarge;
extern ID3DXSprite* g_pSprite;

// The full-screen quad: 6 vertices, two triangles over (-1,-1)..(1,1) at z = 0,
// position, normal and one texture coordinate pair (32 bytes a vertex).
extern IDirect3DVertexBuffer9* g_pQuadVB;
inline constexpr DWORD kQuadFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
inline constexpr UINT kQuadStride = 32;

// Shared by the scenes: the projection for their square targets (each scene sets it
// before its first target pass) and the constant light colour (1, 1, 1, 1).
extern D3DXMATRIX g_mProj;
extern const D3DXVECTOR4 g_vLightDiffuse;

// Loads an .X mesh into the managed pool; adds computed normals when the file has none,
// then optimises it for the vertex cache. On failure stores nothing and returns the error.
HRESULT LoadMeshWithNormals(IDirect3DDevice9* device, LPCWSTR path, ID3DXMesh** out);

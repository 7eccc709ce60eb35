// resources.h — the catalogue of every device object the show holds.
//
// Every effect, font, sprite, render target, mesh and texture lives in one plain global
// here, null until created. The device callbacks create and release them (the Create/
// Reset/Lost/Destroy functions below, called from app/main.cpp in that order); the
// loader (app/loader.h) fills the meshes and most textures. Scenes only read them.
//
// Every release is null-safe and nulls the pointer, so releasing twice is harmless. A
// content file that cannot be loaded leaves its holder null: whoever draws must expect
// that. Nothing here draws.
#pragma once

#include <d3dx9.h>
#include <platform/player_hooks.h>

#include <vector>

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

// Effects (created with the device).
extern ID3DXEffect* g_pEffectTest;
extern ID3DXEffect* g_pEffectFade;
extern ID3DXEffect* g_pEffectZarvel;
extern ID3DXEffect* g_pEffectDrovane;

// Text drawing: the font lives with the device, the sprite with each reset.
extern ID3DXFont* g_pFontLarge;
extern ID3DXSprite* g_pSprite;

// Render targets (made on each reset): A and D 1024², B 256², C 16².
extern RenderTarget g_TargetA;
extern RenderTarget g_TargetB;
extern RenderTarget g_TargetC;
extern RenderTarget g_TargetD;

// The full-screen quad: 6 vertices, two triangles over (-1,-1)..(1,1) at z = 0,
// position, normal and one texture coordinate pair (32 bytes a vertex).
extern IDirect3DVertexBuffer9* g_pQuadVB;
inline constexpr DWORD kQuadFVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
inline constexpr UINT kQuadStride = 32;

// Meshes (loaded by the loader).
extern ID3DXMesh* g_pMeshFyFaenAss;
extern ID3DXMesh* g_pMeshSyktStorKebab;
extern ID3DXMesh* g_pMeshSphere;
extern ID3DXMesh* g_pMeshKebabForYou;
extern ID3DXMesh* g_pMeshTsunami;
extern ID3DXMesh* g_pMeshPemmick;
extern ID3DXMesh* g_pMeshHotTeen;
extern ID3DXMesh* g_pMeshOrlenk;
extern ID3DXMesh* g_pMeshFaenTilMasDa;
extern ID3DXMesh* g_pMeshRing;
extern ID3DXMesh* g_pMeshHead;

// Textures. g_pTexLoading lives with each reset; the others are loaded by the loader.
extern TextureSlot g_pTexLoading;
extern TextureSlot g_pTexHrk;
extern TextureSlot g_pTexOg1;
extern TextureSlot g_pTexOg2;
extern TextureSlot g_pTexBlack;
extern TextureSlot g_pTexSkarvemoen;
extern TextureSlot g_pTexTech;
extern TextureSlot g_pTexTech1;
extern TextureSlot g_pTexOg87;
extern TextureSlot g_pTexOg3;
extern TextureSlot g_pTexCave;
extern TextureSlot g_pTexFire;
extern TextureSlot g_pTexWater;
extern TextureSlot g_pTexBlend;
extern TextureSlot g_pTexHot;
extern TextureSlot g_pTexIsland;
extern TextureSlot g_pTexDes;
extern TextureSlot g_pTexEnv;
extern TextureSlot g_pTexMiback;
extern TextureSlot g_pTexGlow;
extern TextureSlot g_pTexNum1;
extern TextureSlot g_pTexNum2;
extern TextureSlot g_pTexNum3;
extern TextureSlot g_pTexNum4;
extern TextureSlot g_pTexGreet[10];
extern TextureSlot g_pTexDt0;
extern TextureSlot g_pTexCBG;
extern TextureSlot g_pTexStart1;
extern TextureSlot g_pTexStart2;
extern TextureSlot g_pTexStart3;
extern TextureSlot g_pTexBbb;
extern TextureSlot g_pTexLeaf;
extern TextureSlot g_pTexHead;
extern TextureSlot g_pTexHrkRedz;
extern TextureSlot g_pTexHrkRedz2;
extern TextureSlot g_pTexCloud1;
extern TextureSlot g_pTexCloud2;
extern TextureSlot g_pTexCloud3;

// Shared by the scenes: the projection for their square targets (each scene sets it
// before its first target pass) and the constant light colour (1, 1, 1, 1).
extern D3DXMATRIX g_mProj;
extern const D3DXVECTOR4 g_vLightDiffuse;

// Loads an .X mesh into the managed pool; adds computed normals when the file has none,
// then optimises it for the vertex cache. On failure stores nothing and returns the error.
HRESULT LoadMeshWithNormals(IDirect3DDevice9* device, LPCWSTR path, ID3DXMesh** out);

// Every file the device callbacks load (the effects and the loading picture) with the call
// that loads it again into its holder, keeping the old object when the new one fails.
void AddDeviceContentFiles(std::vector<PlayerContentFile>& files);

// The device-lifetime work, in the order the device callbacks run it. Create returns the
// first effect that fails, ResetDeviceResources the first failing font or effect reset or
// the sprite's creation; every other result is ignored. A reset runs ResetDeviceResources
// (up to the sprite), places the framework's dialogs, then FinishDeviceReset (the quad,
// lighting off).
HRESULT CreateDeviceResources(IDirect3DDevice9* device);
HRESULT ResetDeviceResources(IDirect3DDevice9* device);
void FinishDeviceReset(IDirect3DDevice9* device);
void LoseDeviceResources();
void DestroyDeviceResources();

/*
 * Carries the Direct3D objects through the device's life by walking tables that the QB_ASSETS list
 * expands into, so a row added there is picked up by the loops here. The effects and the font live
 * from device creation to destruction and are only told of a loss or reset. The render targets,
 * the sprite, the quad's buffer and the reset textures are released on a loss and made again on
 * the next reset. Targets, sprite and quad are written straight into their holders, so a loss has
 * to come between two resets or the old objects would leak.
 */
#include "app/device_resources.h"

#include <platform/device_control.h>

#include <cstring>

#include "content/resources.h"
#include "draw/draw_patterns.h"

namespace {

// The asset table's rows as the device's lifetime walks them.
struct EffectRow {
  // The address of the global pointer, not its value, so creating, releasing and reloading through
  // the row change the global itself.
  ID3DXEffect** holder;
  LPCWSTR file;
};
struct TargetRow {
  RenderTarget* target;
  // Width and height in texels: CreateTargets passes it for both, so every target is square.
  UINT size;
  const char* name;  // the holder's, for the draw profile
};
struct ResetTextureRow {
  TextureSlot* slot;
  LPCWSTR file;
};
struct SlotRun {  // one texture slot, or an array of them
  TextureSlot* first;
  int count;
};

// Each macro turns one kind of asset row into an initializer with its trailing comma. The arrays
// below pass it in the position of its own kind and QB_NO_ROW in the other positions, so each
// array holds only the rows it needs.
#define QB_EFFECT_ROW(holder, file) {&holder, file},
#define QB_TARGET_ROW(holder, size) {&holder, size, #holder},
#define QB_RESET_TEXTURE_ROW(holder, file) {&holder, file},
#define QB_MESH_HOLDER(holder, file) &holder,
#define QB_SLOT_RUN(holder, file) {&holder, 1},
// An array's name already converts to a pointer to its first slot, so this row needs no address
// operator.
#define QB_SLOT_ARRAY(holder, count, files) {holder, count},
const EffectRow kEffects[] = {
    QB_ASSETS(QB_EFFECT_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW)};
const TargetRow kTargets[] = {
    QB_ASSETS(QB_NO_ROW, QB_TARGET_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW)};
const ResetTextureRow kResetTextures[] = {
    QB_ASSETS(QB_NO_ROW, QB_NO_ROW, QB_RESET_TEXTURE_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW)};
ID3DXMesh** const kMeshes[] = {
    QB_ASSETS(QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_MESH_HOLDER, QB_NO_ROW, QB_NO_ROW)};
// Every texture slot in table order, the loading picture's first.
const SlotRun kTextureSlots[] = {
    QB_ASSETS(QB_NO_ROW, QB_NO_ROW, QB_SLOT_RUN, QB_NO_ROW, QB_NO_ROW, QB_SLOT_RUN, QB_SLOT_ARRAY)};
#undef QB_EFFECT_ROW
#undef QB_TARGET_ROW
#undef QB_RESET_TEXTURE_ROW
#undef QB_MESH_HOLDER
#undef QB_SLOT_RUN
#undef QB_SLOT_ARRAY

struct QuadVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
// The vertices are copied into the buffer byte for byte, so an extra field or padding here would
// shift everything read with kQuadStride.
static_assert(sizeof(QuadVertex) == kQuadStride);

// Two clockwise triangles seen from -z, so they face a camera looking along +z; v = 0 at the top.
const QuadVertex kQuadVertices[6] = {
    {-1, -1, 0, 0, 0, -1, 0, 1}, {-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
    {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0},  {1, -1, 0, 0, 0, -1, 1, 1},
};

// Takes the pointer by reference so that the caller's holder is cleared, not a copy of it.
template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Makes all textures in a first pass, then the surface and render-to-surface helper of each in a
// second. Default-pool objects do not survive a device reset, which is why this runs on every
// reset and not once at creation.
void CreateTargets(IDirect3DDevice9* device) {
  for (const TargetRow& row : kTargets) {
    D3DXCreateTexture(device, row.size, row.size, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                      &row.target->pTexture);
    LabelDeviceTexture(device, row.target->pTexture, row.name);
  }
  // A target whose texture or surface failed stays without the parts built on it.
  for (const TargetRow& row : kTargets) {
    RenderTarget* target = row.target;
    // GetSurfaceLevel adds a reference of its own, so the surface has to be released separately
    // from its texture.
    if (!target->pTexture || FAILED(target->pTexture->GetSurfaceLevel(0, &target->pSurface))) continue;
    D3DSURFACE_DESC desc;
    if (FAILED(target->pSurface->GetDesc(&desc))) continue;
    // The helper must match the surface it will draw to, so size and format are read back from it;
    // TRUE with D3DFMT_D16 adds a 16-bit depth buffer.
    D3DXCreateRenderToSurface(device, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D16,
                              &target->pRenderToSurface);
  }
}

}  // namespace

// The font's result is not checked, and the reset and loss code test for a null font. A failing
// effect stops the loop: the effects made before it stay in their holders until
// DestroyDeviceResources.
HRESULT CreateDeviceResources(IDirect3DDevice9* device) {
  D3DXCreateFontW(device, 36, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, L"Arial", &g_pFontLarge);
  for (const EffectRow& row : kEffects) {
    HRESULT hr = D3DXCreateEffectFromFileW(device, row.file, nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                           row.holder, nullptr);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Answers the OnLostDevice calls of LoseDeviceResources: the font and effects get their
// device-side parts back before anything new is made.
HRESULT ResetDeviceResources(IDirect3DDevice9* device) {
  if (g_pFontLarge) {
    HRESULT hr = g_pFontLarge->OnResetDevice();
    if (FAILED(hr)) return hr;
  }
  for (const EffectRow& row : kEffects) {
    if (!*row.holder) continue;
    HRESULT hr = (*row.holder)->OnResetDevice();
    if (FAILED(hr)) return hr;
  }
  for (const ResetTextureRow& row : kResetTextures) row.slot->Load(device, row.file);
  CreateTargets(device);
  // A reset returns sampler states to their defaults, so they are set again each time.
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  SetTextureAlphaStates(device);
  return D3DXCreateSprite(device, &g_pSprite);
}

// The quad's buffer is in the managed pool but is still released on every loss, so it is created
// and filled afresh here. The && chain attempts the lock only once the buffer exists.
void FinishDeviceReset(IDirect3DDevice9* device) {
  void* vertices = nullptr;
  if (SUCCEEDED(device->CreateVertexBuffer(sizeof kQuadVertices, D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                           &g_pQuadVB, nullptr)) &&
      SUCCEEDED(g_pQuadVB->Lock(0, 0, &vertices, 0))) {
    std::memcpy(vertices, kQuadVertices, sizeof kQuadVertices);
    g_pQuadVB->Unlock();
  }
  // Direct3D 9 starts with lighting on, and a reset brings that default back.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

// IDirect3DDevice9::Reset fails while any default-pool resource is alive, so every part of a
// target has to go here, as do the parts that the font and effects hold internally.
void LoseDeviceResources() {
  if (g_pFontLarge) g_pFontLarge->OnLostDevice();
  for (const EffectRow& row : kEffects)
    if (*row.holder) (*row.holder)->OnLostDevice();
  for (const TargetRow& row : kTargets) {
    ReleaseObject(row.target->pSurface);
    ReleaseObject(row.target->pRenderToSurface);
  }
  ReleaseObject(g_pSprite);
  ReleaseObject(g_pQuadVB);
  for (const TargetRow& row : kTargets) ReleaseObject(row.target->pTexture);
  for (const ResetTextureRow& row : kResetTextures) row.slot->Release();
}

// Each lambda captures its row by value; the copied holder address still leads to the global, so
// the call can run long after this function has returned.
void AddDeviceContentFiles(std::vector<PlayerContentFile>& files) {
  for (const EffectRow& row : kEffects)
    files.push_back({row.file, [row](IDirect3DDevice9* device) {
                       ID3DXEffect* fresh = nullptr;
                       // A failing file is reported, with its line, by the effect loader.
                       if (FAILED(D3DXCreateEffectFromFileW(device, row.file, nullptr, nullptr, D3DXFX_NOT_CLONEABLE,
                                                            nullptr, &fresh, nullptr)))
                         return;
                       // Reached only when the new effect compiled, so the old one is given up
                       // last.
                       ReleaseObject(*row.holder);
                       *row.holder = fresh;
                     }});
  for (const ResetTextureRow& row : kResetTextures)
    files.push_back({row.file, [row](IDirect3DDevice9* device) { row.slot->Reload(device, row.file); }});
}

// Target surfaces and their helpers are not released here but in LoseDeviceResources, which DXUT
// runs before it destroys a device. The sprite, targets and quad are normally null by now.
void DestroyDeviceResources() {
  for (const EffectRow& row : kEffects) ReleaseObject(*row.holder);
  ReleaseObject(g_pFontLarge);
  for (ID3DXMesh** mesh : kMeshes) ReleaseObject(*mesh);
  ReleaseObject(g_pSprite);
  for (const TargetRow& row : kTargets) ReleaseObject(row.target->pTexture);
  ReleaseObject(g_pQuadVB);
  for (const SlotRun& run : kTextureSlots)
    for (int i = 0; i < run.count; ++i) run.first[i].Release();
}

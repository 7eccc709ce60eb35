/*
 * Defines the global holders of the show's device objects and takes them through device creation,
 * reset, loss and destruction. Fixed tables of holder addresses drive the loops, and a holder left
 * out of its table is skipped by them. Effects and font last as long as the device; the targets,
 * sprite, quad and loading picture are released on a loss and made again on a reset. Meshes and
 * the other textures are only released here, when the device is destroyed. TextureSlot supplies
 * the load, reload and release steps for a single texture.
 */
#include "app/resources.h"

#include <cstring>

#include "frame/draw_patterns.h"

// Holders start null, which the code below reads as "not made": release, reset and loss all skip a
// null effect.
ID3DXEffect* g_pEffectTest = nullptr;
ID3DXEffect* g_pEffectFade = nullptr;
ID3DXEffect* g_pEffectZarvel = nullptr;
ID3DXEffect* g_pEffectDrovane = nullptr;

ID3DXFont* g_pFontLarge = nullptr;
ID3DXSprite* g_pSprite = nullptr;

RenderTarget g_TargetA;
RenderTarget g_TargetB;
RenderTarget g_TargetC;
RenderTarget g_TargetD;

IDirect3DVertexBuffer9* g_pQuadVB = nullptr;

// A mesh added here also needs an entry in kMeshes, or DestroyDeviceResources would leave it alive
// after its device.
ID3DXMesh* g_pMeshFyFaenAss = nullptr;
ID3DXMesh* g_pMeshSyktStorKebab = nullptr;
ID3DXMesh* g_pMeshSphere = nullptr;
ID3DXMesh* g_pMeshKebabForYou = nullptr;
ID3DXMesh* g_pMeshTsunami = nullptr;
ID3DXMesh* g_pMeshPemmick = nullptr;
ID3DXMesh* g_pMeshHotTeen = nullptr;
ID3DXMesh* g_pMeshOrlenk = nullptr;
ID3DXMesh* g_pMeshFaenTilMasDa = nullptr;
ID3DXMesh* g_pMeshRing = nullptr;
ID3DXMesh* g_pMeshHead = nullptr;

TextureSlot g_pTexLoading;
TextureSlot g_pTexHrk;
TextureSlot g_pTexOg1;
TextureSlot g_pTexOg2;
TextureSlot g_pTexBlack;
TextureSlot g_pTexSkarvemoen;
TextureSlot g_pTexTech;
TextureSlot g_pTexTech1;
TextureSlot g_pTexOg87;
TextureSlot g_pTexOg3;
TextureSlot g_pTexCave;
TextureSlot g_pTexFire;
TextureSlot g_pTexWater;
TextureSlot g_pTexBlend;
TextureSlot g_pTexHot;
TextureSlot g_pTexIsland;
TextureSlot g_pTexDes;
TextureSlot g_pTexEnv;
TextureSlot g_pTexMiback;
TextureSlot g_pTexGlow;
TextureSlot g_pTexNum1;
TextureSlot g_pTexNum2;
TextureSlot g_pTexNum3;
TextureSlot g_pTexNum4;
// The length is repeated as the count of this array's run in kTextureSlots, so the two have to
// change together.
TextureSlot g_pTexGreet[10];
TextureSlot g_pTexDt0;
TextureSlot g_pTexCBG;
TextureSlot g_pTexStart1;
TextureSlot g_pTexStart2;
TextureSlot g_pTexStart3;
TextureSlot g_pTexBbb;
TextureSlot g_pTexLeaf;
TextureSlot g_pTexHead;
TextureSlot g_pTexHrkRedz;
TextureSlot g_pTexHrkRedz2;
TextureSlot g_pTexCloud1;
TextureSlot g_pTexCloud2;
TextureSlot g_pTexCloud3;

D3DXMATRIX g_mProj;
const D3DXVECTOR4 g_vLightDiffuse(1, 1, 1, 1);

namespace {

// Paired by index with kEffectFiles: index 2, for example, loads Zarvel.fx into g_pEffectZarvel.
// Both lists must keep the same order and length, and CreateDeviceResources counts to 4 by hand.
ID3DXEffect** const kEffects[] = {&g_pEffectTest, &g_pEffectFade, &g_pEffectZarvel, &g_pEffectDrovane};
const LPCWSTR kEffectFiles[] = {L"Data\\Test.fx", L"Data\\Fade.fx", L"Data\\Zarvel.fx", L"Data\\Drovane.fx"};
const LPCWSTR kLoadingPicture = L"Textures\\loading.jpg";

RenderTarget* const kTargets[] = {&g_TargetA, &g_TargetB, &g_TargetC, &g_TargetD};
// Side lengths in texels, paired by index with kTargets: g_TargetC, at index 2, becomes a 16 by 16
// texture.
const UINT kTargetSizes[] = {1024, 256, 16, 1024};

ID3DXMesh** const kMeshes[] = {&g_pMeshFyFaenAss,    &g_pMeshSyktStorKebab, &g_pMeshSphere,  &g_pMeshKebabForYou,
                               &g_pMeshTsunami,      &g_pMeshPemmick,       &g_pMeshHotTeen, &g_pMeshOrlenk,
                               &g_pMeshFaenTilMasDa, &g_pMeshRing,          &g_pMeshHead};

// Every texture slot in catalogue order, the greetings' ten slots in their place.
struct SlotRun {
  TextureSlot* first;
  // 1 for a single slot, 10 for g_pTexGreet; the release loop steps from first through this many
  // neighbouring slots.
  int count;
};
const SlotRun kTextureSlots[] = {
    {&g_pTexLoading, 1},    {&g_pTexHrk, 1},    {&g_pTexOg1, 1},    {&g_pTexOg2, 1},     {&g_pTexBlack, 1},
    {&g_pTexSkarvemoen, 1}, {&g_pTexTech, 1},   {&g_pTexTech1, 1},  {&g_pTexOg87, 1},    {&g_pTexOg3, 1},
    {&g_pTexCave, 1},       {&g_pTexFire, 1},   {&g_pTexWater, 1},  {&g_pTexBlend, 1},   {&g_pTexHot, 1},
    {&g_pTexIsland, 1},     {&g_pTexDes, 1},    {&g_pTexEnv, 1},    {&g_pTexMiback, 1},  {&g_pTexGlow, 1},
    {&g_pTexNum1, 1},       {&g_pTexNum2, 1},   {&g_pTexNum3, 1},   {&g_pTexNum4, 1},    {g_pTexGreet, 10},
    {&g_pTexDt0, 1},        {&g_pTexCBG, 1},    {&g_pTexStart1, 1}, {&g_pTexStart2, 1},  {&g_pTexStart3, 1},
    {&g_pTexBbb, 1},        {&g_pTexLeaf, 1},   {&g_pTexHead, 1},   {&g_pTexHrkRedz, 1}, {&g_pTexHrkRedz2, 1},
    {&g_pTexCloud1, 1},     {&g_pTexCloud2, 1}, {&g_pTexCloud3, 1}};

struct QuadVertex {
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
// FinishDeviceReset copies the vertices as raw bytes, so the struct has to be exactly one stride
// long: eight floats, 32 bytes.
static_assert(sizeof(QuadVertex) == kQuadStride);

// Two clockwise triangles seen from -z, so they face a camera looking along +z; v = 0 at the top.
const QuadVertex kQuadVertices[6] = {
    {-1, -1, 0, 0, 0, -1, 0, 1}, {-1, 1, 0, 0, 0, -1, 0, 0}, {1, 1, 0, 0, 0, -1, 1, 0},
    {-1, -1, 0, 0, 0, -1, 0, 1}, {1, 1, 0, 0, 0, -1, 1, 0},  {1, -1, 0, 0, 0, -1, 1, 1},
};

// Clearing the caller's own pointer, through the reference, is what lets the loss and destruction
// code both release the same holder.
template <typename T>
void ReleaseObject(T*& object) {
  if (object) object->Release();
  object = nullptr;
}

// Expects the targets' holders to be empty, as LoseDeviceResources leaves them, because the new
// pointers simply overwrite what is there. All textures are tried first; the second loop then
// builds on those that exist.
void CreateTargets(IDirect3DDevice9* device) {
  for (int i = 0; i < 4; ++i)
    D3DXCreateTexture(device, kTargetSizes[i], kTargetSizes[i], 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                      D3DPOOL_DEFAULT, &kTargets[i]->pTexture);
  // A target whose texture or surface failed stays without the parts built on it.
  for (RenderTarget* target : kTargets) {
    // The surface comes with its own reference, which LoseDeviceResources gives back before it
    // releases the texture.
    if (!target->pTexture || FAILED(target->pTexture->GetSurfaceLevel(0, &target->pSurface))) continue;
    D3DSURFACE_DESC desc;
    if (FAILED(target->pSurface->GetDesc(&desc))) continue;
    // Size and format come from the surface itself, so the helper fits its target whatever
    // kTargetSizes says; it also gets a 16-bit depth buffer.
    D3DXCreateRenderToSurface(device, desc.Width, desc.Height, desc.Format, TRUE, D3DFMT_D16,
                              &target->pRenderToSurface);
  }
}

}  // namespace

// The slot is emptied before the file is opened, so a failed load leaves it null and the previous
// texture gone. Reload is the variant that keeps it.
HRESULT TextureSlot::Load(IDirect3DDevice9* device, LPCWSTR path) {
  Release();  // loading again (after the device came back) must not leak the old texture
  // Default sizes take the picture's own, rounded up to powers of two: a 1000 by 600 file becomes
  // 1024 by 1024. The default level count builds the full mipmap chain. A managed texture survives
  // a device reset, so only a destroyed device forces another load.
  return D3DXCreateTextureFromFileExW(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture_);
}

// Loads into a separate slot first, so that a missing or broken file returns its error with the
// current texture untouched.
HRESULT TextureSlot::Reload(IDirect3DDevice9* device, LPCWSTR path) {
  TextureSlot fresh;
  const HRESULT hr = fresh.Load(device, path);
  if (FAILED(hr)) return hr;
  Release();
  // The pointer is taken over without AddRef, so this slot now owns the one reference the load
  // produced. That relies on the local slot not releasing its texture when it goes out of scope.
  texture_ = fresh.texture_;
  return hr;
}

void TextureSlot::Release() {
  ReleaseObject(texture_);
}

// Returns at the first effect that fails, leaving later holders as they were. A failed font does
// not stop the device: its holder stays null and the reset and loss code step over it.
HRESULT CreateDeviceResources(IDirect3DDevice9* device) {
  D3DXCreateFontW(device, 36, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE, L"Arial", &g_pFontLarge);
  for (int i = 0; i < 4; ++i) {
    HRESULT hr = D3DXCreateEffectFromFileW(device, kEffectFiles[i], nullptr, nullptr, D3DXFX_NOT_CLONEABLE, nullptr,
                                           kEffects[i], nullptr);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Brings back the surviving font and effects first, then makes what the loss released. An early
// return on a failed reset therefore leaves the loading picture, targets and sprite unmade.
HRESULT ResetDeviceResources(IDirect3DDevice9* device) {
  if (g_pFontLarge) {
    HRESULT hr = g_pFontLarge->OnResetDevice();
    if (FAILED(hr)) return hr;
  }
  for (ID3DXEffect** effect : kEffects) {
    if (!*effect) continue;
    HRESULT hr = (*effect)->OnResetDevice();
    if (FAILED(hr)) return hr;
  }
  g_pTexLoading.Load(device, kLoadingPicture);
  CreateTargets(device);
  // Device states fall back to their defaults on a reset, so filtering is set again here: linear
  // within a mipmap level, nearest between levels.
  device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
  SetTextureAlphaStates(device);
  return D3DXCreateSprite(device, &g_pSprite);
}

// Makes the quad anew on each reset, since every loss releases it. Locking with offset and size 0
// maps the whole buffer, which the copy then fills completely.
void FinishDeviceReset(IDirect3DDevice9* device) {
  void* vertices = nullptr;
  if (SUCCEEDED(device->CreateVertexBuffer(sizeof kQuadVertices, D3DUSAGE_WRITEONLY, kQuadFVF, D3DPOOL_MANAGED,
                                           &g_pQuadVB, nullptr)) &&
      SUCCEEDED(g_pQuadVB->Lock(0, 0, &vertices, 0))) {
    std::memcpy(vertices, kQuadVertices, sizeof kQuadVertices);
    g_pQuadVB->Unlock();
  }
  // Lighting is on by default in Direct3D 9 and comes back on with each reset.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

// Everything in the default pool has to be gone before the device can be reset, so each target
// gives up surface, helper and texture. The font and effects keep their objects and drop only
// their device-side parts.
void LoseDeviceResources() {
  if (g_pFontLarge) g_pFontLarge->OnLostDevice();
  for (ID3DXEffect** effect : kEffects)
    if (*effect) (*effect)->OnLostDevice();
  for (RenderTarget* target : kTargets) {
    ReleaseObject(target->pSurface);
    ReleaseObject(target->pRenderToSurface);
  }
  ReleaseObject(g_pSprite);
  ReleaseObject(g_pQuadVB);
  for (RenderTarget* target : kTargets) ReleaseObject(target->pTexture);
  g_pTexLoading.Release();
}

// Captures the index, not the pointer, so each call looks up the file and holder in the tables
// when it runs.
void AddDeviceContentFiles(std::vector<PlayerContentFile>& files) {
  for (size_t i = 0; i < std::size(kEffects); ++i)
    files.push_back({kEffectFiles[i], [i](IDirect3DDevice9* device) {
                       ID3DXEffect* fresh = nullptr;
                       // A failing file is reported, with its line, by the effect loader.
                       if (FAILED(D3DXCreateEffectFromFileW(device, kEffectFiles[i], nullptr, nullptr,
                                                            D3DXFX_NOT_CLONEABLE, nullptr, &fresh, nullptr)))
                         return;
                       // The old effect is released only after its replacement exists; a failed
                       // compile has already returned above.
                       ReleaseObject(*kEffects[i]);
                       *kEffects[i] = fresh;
                     }});
  files.push_back({kLoadingPicture, [](IDirect3DDevice9* device) { g_pTexLoading.Reload(device, kLoadingPicture); }});
}

// Also covers what LoseDeviceResources released, whose holders are null by then. Target surfaces
// and helpers are left to that function, which DXUT calls first.
void DestroyDeviceResources() {
  for (ID3DXEffect** effect : kEffects) ReleaseObject(*effect);
  ReleaseObject(g_pFontLarge);
  for (ID3DXMesh** mesh : kMeshes) ReleaseObject(*mesh);
  ReleaseObject(g_pSprite);
  for (RenderTarget* target : kTargets) ReleaseObject(target->pTexture);
  ReleaseObject(g_pQuadVB);
  for (const SlotRun& run : kTextureSlots)
    for (int i = 0; i < run.count; ++i) run.first[i].Release();
}

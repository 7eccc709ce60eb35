/*
 * Turns the asset table into the actual globals by expanding it with defining macros, so that each
 * holder starts null, and gives TextureSlot its loading, swapping and releasing. A slot owns one
 * reference at a time, which Release gives back.
 */
#include "content/resources.h"

#define QB_DEFINE_EFFECT(holder, file) ID3DXEffect* holder = nullptr;
#define QB_DEFINE_TARGET(holder, size) RenderTarget holder;
#define QB_DEFINE_MESH(holder, file) ID3DXMesh* holder = nullptr;
#define QB_DEFINE_TEXTURE(holder, file) TextureSlot holder;
#define QB_DEFINE_TEXTURES(holder, count, files) TextureSlot holder[count];
QB_ASSETS(QB_DEFINE_EFFECT, QB_DEFINE_TARGET, QB_DEFINE_TEXTURE, QB_NO_ROW, QB_DEFINE_MESH, QB_DEFINE_TEXTURE,
          QB_DEFINE_TEXTURES)
#undef QB_DEFINE_EFFECT
#undef QB_DEFINE_TARGET
#undef QB_DEFINE_MESH
#undef QB_DEFINE_TEXTURE
#undef QB_DEFINE_TEXTURES

ID3DXFont* g_pFontLarge = nullptr;
ID3DXSprite* g_pSprite = nullptr;
IDirect3DVertexBuffer9* g_pQuadVB = nullptr;

D3DXMATRIX g_mProj;
const D3DXVECTOR4 g_vLightDiffuse(1, 1, 1, 1);

HRESULT TextureSlot::Load(IDirect3DDevice9* device, LPCWSTR path) {
  Release();  // loading again (after the device came back) must not leak the old texture
  return D3DXCreateTextureFromFileExW(device, path, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, D3DFMT_UNKNOWN,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture_);
}

// Only the pointer moves across: TextureSlot has no destructor, so fresh going out of scope
// releases nothing and this slot becomes the owner. A destructor that released would leave
// texture_ dangling here.
HRESULT TextureSlot::Reload(IDirect3DDevice9* device, LPCWSTR path) {
  TextureSlot fresh;
  const HRESULT hr = fresh.Load(device, path);
  if (FAILED(hr)) return hr;
  Release();
  texture_ = fresh.texture_;
  return hr;
}

void TextureSlot::Release() {
  if (texture_) texture_->Release();
  texture_ = nullptr;
}

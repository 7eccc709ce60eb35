// ID3DXSprite on the public device interface: screen-space textured quads, queued by
// Draw and drawn by Flush/End with DrawPrimitiveUP, under states that Begin sets and End
// takes back. Positions are in pixels with Direct3D 9's pixel centres (a quad from x to
// x + w covers exactly w pixels); there is no sprite transform, no depth sorting and no
// billboarding.
#include <platform/com_object.h>
#include <platform/object_factory.h>

#include <algorithm>
#include <vector>

namespace {

struct RenderStateSetting {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

struct StageSetting {
  DWORD stage;
  D3DTEXTURESTAGESTATETYPE type;
  DWORD value;
};

struct SamplerSetting {
  D3DSAMPLERSTATETYPE type;
  DWORD value;
};

// What every sprite draw runs under; alpha blending is added by D3DXSPRITE_ALPHABLEND.
constexpr RenderStateSetting kRenderStates[] = {
    {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
    {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    {D3DRS_BLENDOP, D3DBLENDOP_ADD},
    {D3DRS_ALPHATESTENABLE, FALSE},
    {D3DRS_CULLMODE, D3DCULL_NONE},
    {D3DRS_ZENABLE, D3DZB_FALSE},
    {D3DRS_LIGHTING, FALSE},
    {D3DRS_FOGENABLE, FALSE},
    {D3DRS_FILLMODE, D3DFILL_SOLID},
    {D3DRS_STENCILENABLE, FALSE},
};
// Stage 0 multiplies the texture's colour and alpha by the vertex colour's; disabling stage 1 ends
// the cascade there, so textures the caller left on later stages have no effect.
constexpr StageSetting kStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {0, D3DTSS_TEXCOORDINDEX, 0},         {0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
};
constexpr SamplerSetting kSamplerStates[] = {
    {D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MINFILTER, D3DTEXF_LINEAR},   {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP},
};

// XYZRHW positions are already in screen space and skip the vertex transforms. SpriteVertex has to
// keep exactly this layout: position and rhw, then colour, then one texture coordinate pair, 28
// bytes with no padding.
constexpr DWORD kSpriteFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SpriteVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

struct QueuedSprite {
  IDirect3DTexture9* texture;  // one reference held until drawn
  SpriteVertex corners[4];     // top left, top right, bottom left, bottom right
};

// The device state a sprite batch changes, as Begin found it.
struct SavedState {
  // Entry i of each array belongs to row i of the matching table. The sizes come from the tables,
  // so a row added there is saved and restored with no other change.
  DWORD renderStates[std::size(kRenderStates)];
  DWORD stageStates[std::size(kStageStates)];
  DWORD samplerStates[std::size(kSamplerStates)];
  DWORD fvf = 0;
  // These three pointers own the references that the device's Get calls add; ForgetSavedState
  // releases them.
  IDirect3DBaseTexture9* texture = nullptr;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
};

class Sprite final : public ComObject<ID3DXSprite> {
 public:
  explicit Sprite(IDirect3DDevice9* device) : device_(device) { device_->AddRef(); }
  ~Sprite() override {
    DropQueue();
    if (begun_) ForgetSavedState();
    device_->Release();
  }

  HRESULT GetDevice(LPDIRECT3DDEVICE9* ppDevice) override {
    if (!ppDevice) return D3DERR_INVALIDCALL;
    device_->AddRef();
    *ppDevice = device_;
    return D3D_OK;
  }

  HRESULT Begin(DWORD Flags) override {
    if (begun_) return D3DERR_INVALIDCALL;
    flags_ = Flags;
    // Saving comes before SetState, or the sprite's own values would be saved as the caller's.
    // D3DXSPRITE_DONOTMODIFY_RENDERSTATE still leaves Flush setting the FVF and texture 0, which
    // End puts back if they were saved.
    if (!(flags_ & D3DXSPRITE_DONOTSAVESTATE)) SaveState();
    if (!(flags_ & D3DXSPRITE_DONOTMODIFY_RENDERSTATE)) SetState();
    begun_ = true;
    return D3D_OK;
  }

  HRESULT Draw(LPDIRECT3DTEXTURE9 pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
               const D3DXVECTOR3* pPosition, D3DCOLOR Color) override {
    D3DSURFACE_DESC desc;
    // A zero side is refused because the texture coordinates below divide by it.
    if (!begun_ || !pTexture || FAILED(pTexture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
      return D3DERR_INVALIDCALL;
    RECT source = pSrcRect ? *pSrcRect : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    D3DXVECTOR3 center = pCenter ? *pCenter : D3DXVECTOR3(0, 0, 0);
    D3DXVECTOR3 position = pPosition ? *pPosition : D3DXVECTOR3(0, 0, 0);
    // Direct3D 9 samples pixels at their integer corners; half a pixel back covers them whole.
    float left = position.x - center.x - 0.5f, top = position.y - center.y - 0.5f, z = position.z - center.z;
    // The quad has the source rectangle's size in pixels, with pCenter's point landing on
    // pPosition. For a 64 x 32 texture, source {16, 0, 48, 32}, centre (0, 0) and position (100,
    // 50), left is 99.5, right 131.5, top 49.5 and bottom 81.5, so pixels 100 to 131 are covered
    // across; u runs from 0.25 to 0.75 and v from 0 to 1.
    float right = left + static_cast<float>(source.right - source.left);
    float bottom = top + static_cast<float>(source.bottom - source.top);
    float u0 = static_cast<float>(source.left) / desc.Width, u1 = static_cast<float>(source.right) / desc.Width;
    float v0 = static_cast<float>(source.top) / desc.Height, v1 = static_cast<float>(source.bottom) / desc.Height;
    // The queue's own reference keeps the texture alive if the caller releases it before Flush;
    // DropQueue gives it back.
    pTexture->AddRef();
    queue_.push_back({pTexture,
                      {{left, top, z, 1, Color, u0, v0},
                       {right, top, z, 1, Color, u1, v0},
                       {left, bottom, z, 1, Color, u0, v1},
                       {right, bottom, z, 1, Color, u1, v1}}});
    return D3D_OK;
  }

  HRESULT Flush() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    // Sorting by address brings equal textures together, and the stable sort keeps Draw order
    // within each texture. Between different textures the order becomes that of their addresses,
    // so overlapping sprites may stack differently than they were queued.
    if (flags_ & D3DXSPRITE_SORT_TEXTURE)
      std::stable_sort(queue_.begin(), queue_.end(),
                       [](const QueuedSprite& a, const QueuedSprite& b) { return a.texture < b.texture; });
    device_->SetFVF(kSpriteFvf);
    std::vector<SpriteVertex> triangles;
    for (size_t first = 0; first < queue_.size();) {
      size_t end = first;
      triangles.clear();
      // Collects the run of neighbouring sprites that share a texture into one draw call. A queue
      // of A, A, B, A takes three calls of 4, 2 and 2 triangles; sorted by texture it takes two.
      for (; end < queue_.size() && queue_[end].texture == queue_[first].texture; ++end) {
        const SpriteVertex* c = queue_[end].corners;
        // The two triangles share the diagonal from top right to bottom left and are both wound
        // clockwise, so Direct3D's default culling keeps them too when the caller's render states
        // stay in force.
        triangles.insert(triangles.end(), {c[0], c[1], c[2], c[2], c[1], c[3]});
      }
      device_->SetTexture(0, queue_[first].texture);
      device_->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(triangles.size() / 3), triangles.data(),
                               sizeof(SpriteVertex));
      first = end;
    }
    DropQueue();
    return D3D_OK;
  }

  HRESULT End() override {
    if (!begun_) return D3DERR_INVALIDCALL;
    // Flush has to run while begun_ is still true, as it refuses otherwise, and before
    // RestoreState, since the queued sprites need the sprite states.
    Flush();
    if (!(flags_ & D3DXSPRITE_DONOTSAVESTATE)) RestoreState();
    begun_ = false;
    return D3D_OK;
  }

  // The sprite holds nothing the device loses; a batch in flight is dropped.
  HRESULT OnLostDevice() override {
    DropQueue();
    return D3D_OK;
  }
  HRESULT OnResetDevice() override { return D3D_OK; }

 private:
  void SetState() {
    for (const RenderStateSetting& s : kRenderStates) device_->SetRenderState(s.state, s.value);
    // Has to follow the table, whose first row turns blending off.
    if (flags_ & D3DXSPRITE_ALPHABLEND) device_->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    for (const StageSetting& s : kStageStates) device_->SetTextureStageState(s.stage, s.type, s.value);
    for (const SamplerSetting& s : kSamplerStates) device_->SetSamplerState(0, s.type, s.value);
    // With no shaders set, the fixed-function stage states above decide the colour.
    device_->SetVertexShader(nullptr);
    device_->SetPixelShader(nullptr);
  }

  void SaveState() {
    for (size_t i = 0; i < std::size(kRenderStates); ++i)
      device_->GetRenderState(kRenderStates[i].state, &saved_.renderStates[i]);
    for (size_t i = 0; i < std::size(kStageStates); ++i)
      device_->GetTextureStageState(kStageStates[i].stage, kStageStates[i].type, &saved_.stageStates[i]);
    for (size_t i = 0; i < std::size(kSamplerStates); ++i)
      device_->GetSamplerState(0, kSamplerStates[i].type, &saved_.samplerStates[i]);
    device_->GetFVF(&saved_.fvf);
    device_->GetTexture(0, &saved_.texture);
    device_->GetVertexShader(&saved_.vertexShader);
    device_->GetPixelShader(&saved_.pixelShader);
  }

  void RestoreState() {
    for (size_t i = 0; i < std::size(kRenderStates); ++i)
      device_->SetRenderState(kRenderStates[i].state, saved_.renderStates[i]);
    for (size_t i = 0; i < std::size(kStageStates); ++i)
      device_->SetTextureStageState(kStageStates[i].stage, kStageStates[i].type, saved_.stageStates[i]);
    for (size_t i = 0; i < std::size(kSamplerStates); ++i)
      device_->SetSamplerState(0, kSamplerStates[i].type, saved_.samplerStates[i]);
    device_->SetFVF(saved_.fvf);
    device_->SetTexture(0, saved_.texture);
    device_->SetVertexShader(saved_.vertexShader);
    device_->SetPixelShader(saved_.pixelShader);
    ForgetSavedState();
  }

  void ForgetSavedState() {
    if (saved_.texture) saved_.texture->Release();
    if (saved_.vertexShader) saved_.vertexShader->Release();
    if (saved_.pixelShader) saved_.pixelShader->Release();
    // Clearing the pointers keeps a later call from releasing them twice; after a Begin that saved
    // nothing they are null, and the destructor's call releases nothing.
    saved_ = {};
  }

  void DropQueue() {
    for (QueuedSprite& sprite : queue_) sprite.texture->Release();
    queue_.clear();
  }

  IDirect3DDevice9* device_;
  bool begun_ = false;
  DWORD flags_ = 0;
  SavedState saved_ = {};
  std::vector<QueuedSprite> queue_;
};

}  // namespace

HRESULT WINAPI D3DXCreateSprite(LPDIRECT3DDEVICE9 pDevice, LPD3DXSPRITE* ppSprite) {
  if (!pDevice || !ppSprite) return D3DERR_INVALIDCALL;
  *ppSprite = nullptr;
  if (IObjectFactory* factory = FindObjectFactory(pDevice)) return factory->CreateSprite(ppSprite);
  *ppSprite = new Sprite(pDevice);
  return D3D_OK;
}

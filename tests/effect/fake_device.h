// fake_device.h — a device with no GPU behind it, for tests of the D3DX objects that are
// built on the public device interface (effects, sprites, fonts).
//
// Use: FakeDevice device; hand &device to D3DXCreateEffectFromFileW and friends, then look
// at what they left: render states, stage textures, shaders, constant registers, the
// GLSL text of every program compiled, and the vertices of every DrawPrimitiveUP. Its
// textures are plain memory that LockRect hands out. It answers no object factory, so
// D3DX builds its own objects on it. It draws nothing; states that it does not keep read
// back as 0, and calls it does not keep answer E_NOTIMPL (NullDevice). Lives on the stack
// of a test: it is never deleted through Release.
#pragma once

#include <d3d9.h>
#include <platform/com_object.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "null_device.h"

// A shader that is its GLSL text.
template <typename Interface>
class FakeShader final : public ComObject<Interface> {
 public:
  explicit FakeShader(std::string text) : text_(std::move(text)) {}
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  const std::string& Text() const { return text_; }

 private:
  std::string text_;
};
using FakeVertexShader = FakeShader<IDirect3DVertexShader9>;
using FakePixelShader = FakeShader<IDirect3DPixelShader9>;

// A one-level A8R8G8B8 texture in memory.
class FakeTexture final : public ComObject<IDirect3DTexture9> {
 public:
  // The width is widened to size_t before the multiplication, so the product is not cut to 32
  // bits. The pixels start as transparent black.
  FakeTexture(UINT width, UINT height) : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
  DWORD GetLevelCount() override { return 1; }
  // The level is ignored because there is just one. Fields not set below read as 0.
  HRESULT GetLevelDesc(UINT, D3DSURFACE_DESC* desc) override {
    *desc = {};
    desc->Format = D3DFMT_A8R8G8B8;
    desc->Type = D3DRTYPE_TEXTURE;
    desc->Pool = D3DPOOL_MANAGED;
    desc->Width = width_;
    desc->Height = height_;
    return D3D_OK;
  }
  HRESULT GetSurfaceLevel(UINT, IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override {
    // Locks cover the whole of level 0. A partial rectangle is refused, and locked is then left
    // unwritten.
    if (level != 0 || rect) return D3DERR_INVALIDCALL;
    // Rows are packed without padding: a width of 3 gives a pitch of 12 bytes. Pixel relies on
    // this when it multiplies y by width_.
    locked->Pitch = static_cast<INT>(width_ * 4);
    // Hands out the live storage and not a copy, so writes count at once and UnlockRect has
    // nothing to do. The vector is never resized, so the pointer stays valid for as long as the
    // texture lives.
    locked->pBits = pixels_.data();
    return D3D_OK;
  }
  HRESULT UnlockRect(UINT) override { return D3D_OK; }
  UINT Width() const { return width_; }
  UINT Height() const { return height_; }
  // The coordinates are not checked; x and y must lie inside the texture.
  uint32_t Pixel(UINT x, UINT y) const { return pixels_[size_t(y) * width_ + x]; }

 private:
  UINT width_, height_;
  std::vector<uint32_t> pixels_;
};

class FakeDevice final : public NullDevice {
 public:
  // A snapshot of one DrawPrimitiveUP call, taken so that tests can look at it after the caller's
  // vertex memory is gone.
  struct Draw {
    D3DPRIMITIVETYPE type;
    UINT primitives;
    DWORD fvf;
    // Kept without a reference, so it is good for comparing with a known texture but may outlive
    // the object it points to.
    IDirect3DBaseTexture9* texture0;
    std::vector<float> vertices;  // the stream as floats (colours as their bit patterns)
    // Vertex n starts at element n * strideFloats of vertices.
    UINT strideFloats;
  };

  // The two arrays have no initialisers of their own, so without this the registers would hold
  // indeterminate values until the first upload.
  FakeDevice() { vertexConstants.fill(0), pixelConstants.fill(0); }
  // Unbinding gives back the references that the slots hold. Objects still bound at this point
  // must be alive, so a test that binds stack objects has to unbind them first.
  ~FakeDevice() override {
    SetVertexShader(nullptr);
    SetPixelShader(nullptr);
    for (DWORD stage = 0; stage < 8; ++stage) SetTexture(stage, nullptr);
  }

  // Makes every shader creation fail, as a device does with a program that does not compile.
  bool refuseShaders = false;

  std::map<D3DRENDERSTATETYPE, DWORD> renderStates;
  std::map<std::pair<DWORD, D3DTEXTURESTAGESTATETYPE>, DWORD> stageStates;
  std::map<std::pair<DWORD, D3DSAMPLERSTATETYPE>, DWORD> samplerStates;
  // A non-null slot owns one reference, taken in SetTexture. Assigning to a slot directly would
  // upset the count.
  std::array<IDirect3DBaseTexture9*, 8> textures{};
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  DWORD fvf = 0;
  // Four floats to a register, 256 registers for the vertex stage and 32 for the pixel stage.
  // Upload takes its limits from these sizes.
  std::array<float, 256 * 4> vertexConstants;
  std::array<float, 32 * 4> pixelConstants;
  std::vector<std::string> compiledVertexPrograms, compiledPixelPrograms;
  std::vector<Draw> draws;
  std::vector<FakeTexture*> createdTextures;  // not owned
  // Counts accepted uploads of both stages together; a refused one does not add to it.
  int constantUploads = 0;

  // Looks the state up without inserting it, so asking for a state does not make it appear in
  // renderStates as if it had been set.
  DWORD RenderState(D3DRENDERSTATETYPE state) const {
    auto found = renderStates.find(state);
    return found == renderStates.end() ? 0 : found->second;
  }
  // operator[] adds a 0 entry for a key not seen before, which is why this method and SamplerState
  // cannot be const. The size of these maps is therefore no count of what was set.
  DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type) { return stageStates[{stage, type}]; }
  DWORD SamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type) { return samplerStates[{sampler, type}]; }
  // Requires a bound shader that really is a FakeVertexShader: neither null nor the type is
  // checked. PixelProgramText has the same condition.
  const std::string& VertexProgramText() const { return static_cast<FakeVertexShader*>(vertexShader)->Text(); }
  const std::string& PixelProgramText() const { return static_cast<FakePixelShader*>(pixelShader)->Text(); }

  HRESULT QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ++references_; }
  // Counts down without deleting at 0, because the device is not on the heap. The count serves
  // tests that look for references not given back.
  ULONG Release() override { return --references_; }
  ULONG References() const { return references_; }

  HRESULT CreateTexture(UINT width, UINT height, UINT, DWORD, D3DFORMAT format, D3DPOOL, IDirect3DTexture9** texture,
                        HANDLE*) override {
    // Formats other than A8R8G8B8 are refused before texture is written, so on failure the
    // caller's pointer keeps its old value.
    if (format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
    auto* created = new FakeTexture(width, height);
    createdTextures.push_back(created);
    *texture = created;
    return D3D_OK;
  }
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
    renderStates[state] = value;
    return D3D_OK;
  }
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
    *value = RenderState(state);
    return D3D_OK;
  }
  HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override {
    if (stage >= textures.size()) return D3DERR_INVALIDCALL;
    // The new texture gains its reference before the old one loses its own. If both are the same
    // object held by this slot alone, the count goes 1, 2, 1 and never touches 0, which would
    // destroy it.
    if (texture) texture->AddRef();
    if (textures[stage]) textures[stage]->Release();
    textures[stage] = texture;
    return D3D_OK;
  }
  HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override {
    if (stage >= textures.size()) return D3DERR_INVALIDCALL;
    *texture = textures[stage];
    // The caller gets a reference of its own and must release it, as with the real interface.
    if (*texture) (*texture)->AddRef();
    return D3D_OK;
  }
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
    stageStates[{stage, type}] = value;
    return D3D_OK;
  }
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override {
    *value = stageStates[{stage, type}];
    return D3D_OK;
  }
  HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override {
    samplerStates[{sampler, type}] = value;
    return D3D_OK;
  }
  HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override {
    *value = samplerStates[{sampler, type}];
    return D3D_OK;
  }

  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitives, const void* data, UINT stride) override {
    // A list needs three vertices for each triangle; the other formula fits strips and fans. Two
    // triangles are 6 vertices as a list and 4 as a strip.
    UINT vertices = type == D3DPT_TRIANGLELIST ? primitives * 3 : primitives + 2;
    const auto* floats = static_cast<const float*>(data);
    // Copies the vertices together with the format and stage-0 texture in force at this moment.
    // Six vertices of 32 bytes are 192 bytes, stored as 48 floats with a strideFloats of 8.
    draws.push_back({type, primitives, fvf, textures[0],
                     std::vector<float>(floats, floats + vertices * stride / sizeof(float)),
                     static_cast<UINT>(stride / sizeof(float))});
    return D3D_OK;
  }
  HRESULT SetFVF(DWORD value) override {
    fvf = value;
    return D3D_OK;
  }
  HRESULT GetFVF(DWORD* value) override {
    *value = fvf;
    return D3D_OK;
  }
  HRESULT CreateVertexShader(const DWORD* function, IDirect3DVertexShader9** shader) override {
    return CreateShader(function, compiledVertexPrograms, shader);
  }
  HRESULT SetVertexShader(IDirect3DVertexShader9* shader) override { return Bind(vertexShader, shader); }
  HRESULT GetVertexShader(IDirect3DVertexShader9** shader) override { return Get(vertexShader, shader); }
  HRESULT SetVertexShaderConstantF(UINT start, const float* data, UINT count) override {
    return Upload(vertexConstants.data(), vertexConstants.size() / 4, start, data, count);
  }
  HRESULT CreatePixelShader(const DWORD* function, IDirect3DPixelShader9** shader) override {
    return CreateShader(function, compiledPixelPrograms, shader);
  }
  HRESULT SetPixelShader(IDirect3DPixelShader9* shader) override { return Bind(pixelShader, shader); }
  HRESULT GetPixelShader(IDirect3DPixelShader9** shader) override { return Get(pixelShader, shader); }
  HRESULT SetPixelShaderConstantF(UINT start, const float* data, UINT count) override {
    return Upload(pixelConstants.data(), pixelConstants.size() / 4, start, data, count);
  }

 private:
  template <typename Interface>
  HRESULT CreateShader(const DWORD* function, std::vector<std::string>& log, Interface** shader) {
    *shader = nullptr;
    // The refusal comes before the log entry, so the lists of compiled programs hold accepted ones
    // alone. The output pointer is already null by then.
    if (refuseShaders) return D3DERR_INVALIDCALL;
    // The interface declares DWORDs, but what arrives is GLSL text, which must end in a null
    // character for this conversion to find its end.
    std::string text = reinterpret_cast<const char*>(function);
    log.push_back(text);
    *shader = new FakeShader<Interface>(text);
    return D3D_OK;
  }
  template <typename Interface>
  static HRESULT Bind(Interface*& slot, Interface* shader) {
    // Takes the new reference before dropping the old one, for the same reason as in SetTexture:
    // binding the shader that is already bound must not destroy it.
    if (shader) shader->AddRef();
    if (slot) slot->Release();
    slot = shader;
    return D3D_OK;
  }
  template <typename Interface>
  static HRESULT Get(Interface* slot, Interface** shader) {
    *shader = slot;
    if (slot) slot->AddRef();
    return D3D_OK;
  }
  HRESULT Upload(float* bank, size_t registers, UINT start, const float* data, UINT count) {
    // A range that does not fit is refused whole, with no register changed. In the 32-register
    // pixel bank, start 30 with count 2 fits, while count 3 reaches 33 and fails.
    if (start + count > registers) return D3DERR_INVALIDCALL;
    std::copy(data, data + count * 4, bank + start * 4);
    ++constantUploads;
    return D3D_OK;
  }

  // The first reference stands for the test that owns the device, so a count of 1 means that
  // nobody else holds it.
  ULONG references_ = 1;
};

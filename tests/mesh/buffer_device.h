// buffer_device.h — a device with memory vertex and index buffers and nothing else, for
// tests of the mesh operations.
//
// Use: BufferDevice device; hand &device to D3DXLoadMeshFromXW or D3DXCreateMeshFVF. Its
// buffers are plain memory that Lock hands out, so a test can read what the mesh sent to
// the device; draws() lists every DrawIndexedPrimitive with the stream, indices and FVF
// bound at the time. A device made with an object factory answers FindObjectFactory, to
// check that D3DX passes its calls on. Every other call answers E_NOTIMPL. Lives on the
// stack of a test: it is never deleted through Release.
#pragma once

#include <d3dx9.h>
#include <platform/com_object.h>
#include <platform/object_factory.h>

#include <string>
#include <type_traits>
#include <vector>

// A vertex or index buffer in memory.
template <typename Interface, typename Desc>
class MemoryBuffer final : public ComObject<Interface> {
 public:
  MemoryBuffer(UINT length, D3DPOOL pool, D3DFORMAT format, DWORD fvf)
      : bytes_(length), pool_(pool), format_(format), fvf_(fvf) {}
  HRESULT GetDevice(IDirect3DDevice9**) override { return E_NOTIMPL; }
  D3DRESOURCETYPE GetType() override { return type; }
  HRESULT Lock(UINT offset, UINT size, void** data, DWORD) override {
    if (offset > bytes_.size() || size > bytes_.size() - offset) return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    ++locks;
    return D3D_OK;
  }
  HRESULT Unlock() override { return D3D_OK; }
  HRESULT GetDesc(Desc* desc) override {
    *desc = {};
    desc->Format = format_;
    desc->Type = type;
    desc->Pool = pool_;
    desc->Size = static_cast<UINT>(bytes_.size());
    if constexpr (requires { desc->FVF; }) desc->FVF = fvf_;
    return D3D_OK;
  }
  const std::vector<BYTE>& Bytes() const { return bytes_; }
  int locks = 0;
  static constexpr D3DRESOURCETYPE type =
      std::is_same_v<Interface, IDirect3DVertexBuffer9> ? D3DRTYPE_VERTEXBUFFER : D3DRTYPE_INDEXBUFFER;

 private:
  std::vector<BYTE> bytes_;
  D3DPOOL pool_;
  D3DFORMAT format_;
  DWORD fvf_;
};
using MemoryVertexBuffer = MemoryBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using MemoryIndexBuffer = MemoryBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

class BufferDevice final : public IDirect3DDevice9 {
 public:
  struct Draw {
    MemoryVertexBuffer* stream;
    UINT stride;
    MemoryIndexBuffer* indices;
    DWORD fvf;
    UINT numVertices, startIndex, primitives;
  };

  explicit BufferDevice(IObjectFactory* factory = nullptr) : factory_(factory) {}
  ~BufferDevice() override {
    for (auto* buffer : vertexBuffers) buffer->Release();
    for (auto* buffer : indexBuffers) buffer->Release();
  }

  HRESULT QueryInterface(REFIID riid, void** object) override {
    *object = nullptr;
    if (!factory_ || !(riid == IID_IObjectFactory)) return E_NOINTERFACE;
    *object = factory_;
    factory_->AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++references; }
  ULONG Release() override { return --references; }

  HRESULT CreateVertexBuffer(UINT length, DWORD, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** buffer,
                             HANDLE*) override {
    if (failBuffers) return D3DERR_OUTOFVIDEOMEMORY;
    auto* made = new MemoryVertexBuffer(length, pool, D3DFMT_UNKNOWN, fvf);
    made->AddRef();
    vertexBuffers.push_back(made);
    *buffer = made;
    return D3D_OK;
  }
  HRESULT CreateIndexBuffer(UINT length, DWORD, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** buffer,
                            HANDLE*) override {
    if (failBuffers) return D3DERR_OUTOFVIDEOMEMORY;
    auto* made = new MemoryIndexBuffer(length, pool, format, 0);
    made->AddRef();
    indexBuffers.push_back(made);
    *buffer = made;
    return D3D_OK;
  }
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT, UINT stride) override {
    if (stream != 0) return D3DERR_INVALIDCALL;
    stream_ = static_cast<MemoryVertexBuffer*>(buffer);
    stride_ = stride;
    return D3D_OK;
  }
  HRESULT SetIndices(IDirect3DIndexBuffer9* buffer) override {
    indices_ = static_cast<MemoryIndexBuffer*>(buffer);
    return D3D_OK;
  }
  HRESULT SetFVF(DWORD fvf) override {
    fvf_ = fvf;
    return D3D_OK;
  }
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT minIndex, UINT numVertices, UINT startIndex,
                               UINT primitives) override {
    if (type != D3DPT_TRIANGLELIST || base != 0 || minIndex != 0) return D3DERR_INVALIDCALL;
    draws.push_back({stream_, stride_, indices_, fvf_, numVertices, startIndex, primitives});
    return D3D_OK;
  }

  HRESULT TestCooperativeLevel() override { return E_NOTIMPL; }
  HRESULT GetDirect3D(IDirect3D9**) override { return E_NOTIMPL; }
  HRESULT GetDeviceCaps(D3DCAPS9*) override { return E_NOTIMPL; }
  HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS*) override { return E_NOTIMPL; }
  HRESULT Reset(D3DPRESENT_PARAMETERS*) override { return E_NOTIMPL; }
  HRESULT Present(const RECT*, const RECT*, HWND, const void*) override { return E_NOTIMPL; }
  HRESULT GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT CreateTexture(UINT, UINT, UINT, DWORD, D3DFORMAT, D3DPOOL, IDirect3DTexture9**, HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateDepthStencilSurface(UINT, UINT, D3DFORMAT, D3DMULTISAMPLE_TYPE, DWORD, BOOL, IDirect3DSurface9**,
                                    HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT CreateOffscreenPlainSurface(UINT, UINT, D3DFORMAT, D3DPOOL, IDirect3DSurface9**, HANDLE*) override {
    return E_NOTIMPL;
  }
  HRESULT GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override { return E_NOTIMPL; }
  HRESULT SetRenderTarget(DWORD, IDirect3DSurface9*) override { return E_NOTIMPL; }
  HRESULT GetRenderTarget(DWORD, IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT SetDepthStencilSurface(IDirect3DSurface9*) override { return E_NOTIMPL; }
  HRESULT GetDepthStencilSurface(IDirect3DSurface9**) override { return E_NOTIMPL; }
  HRESULT BeginScene() override { return E_NOTIMPL; }
  HRESULT EndScene() override { return E_NOTIMPL; }
  HRESULT Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return E_NOTIMPL; }
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE, const D3DMATRIX*) override { return E_NOTIMPL; }
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE, D3DMATRIX*) override { return E_NOTIMPL; }
  HRESULT SetViewport(const D3DVIEWPORT9*) override { return E_NOTIMPL; }
  HRESULT GetViewport(D3DVIEWPORT9*) override { return E_NOTIMPL; }
  HRESULT SetMaterial(const D3DMATERIAL9*) override { return E_NOTIMPL; }
  HRESULT GetMaterial(D3DMATERIAL9*) override { return E_NOTIMPL; }
  HRESULT SetLight(DWORD, const D3DLIGHT9*) override { return E_NOTIMPL; }
  HRESULT GetLight(DWORD, D3DLIGHT9*) override { return E_NOTIMPL; }
  HRESULT LightEnable(DWORD, BOOL) override { return E_NOTIMPL; }
  HRESULT GetLightEnable(DWORD, BOOL*) override { return E_NOTIMPL; }
  HRESULT SetRenderState(D3DRENDERSTATETYPE, DWORD) override { return E_NOTIMPL; }
  HRESULT GetRenderState(D3DRENDERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetTexture(DWORD, IDirect3DBaseTexture9*) override { return E_NOTIMPL; }
  HRESULT GetTexture(DWORD, IDirect3DBaseTexture9**) override { return E_NOTIMPL; }
  HRESULT SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD) override { return E_NOTIMPL; }
  HRESULT GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE, DWORD*) override { return E_NOTIMPL; }
  HRESULT SetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD) override { return E_NOTIMPL; }
  HRESULT GetSamplerState(DWORD, D3DSAMPLERSTATETYPE, DWORD*) override { return E_NOTIMPL; }
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE, UINT, UINT) override { return E_NOTIMPL; }
  HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE, UINT, const void*, UINT) override { return E_NOTIMPL; }
  HRESULT GetFVF(DWORD*) override { return E_NOTIMPL; }
  HRESULT GetStreamSource(UINT, IDirect3DVertexBuffer9**, UINT*, UINT*) override { return E_NOTIMPL; }
  HRESULT GetIndices(IDirect3DIndexBuffer9**) override { return E_NOTIMPL; }
  HRESULT CreateVertexShader(const DWORD*, IDirect3DVertexShader9**) override { return E_NOTIMPL; }
  HRESULT SetVertexShader(IDirect3DVertexShader9*) override { return E_NOTIMPL; }
  HRESULT GetVertexShader(IDirect3DVertexShader9**) override { return E_NOTIMPL; }
  HRESULT SetVertexShaderConstantF(UINT, const float*, UINT) override { return E_NOTIMPL; }
  HRESULT CreatePixelShader(const DWORD*, IDirect3DPixelShader9**) override { return E_NOTIMPL; }
  HRESULT SetPixelShader(IDirect3DPixelShader9*) override { return E_NOTIMPL; }
  HRESULT GetPixelShader(IDirect3DPixelShader9**) override { return E_NOTIMPL; }
  HRESULT SetPixelShaderConstantF(UINT, const float*, UINT) override { return E_NOTIMPL; }

  ULONG references = 1;
  bool failBuffers = false;
  std::vector<Draw> draws;
  // Every buffer made, in order; the device keeps them alive until it goes.
  std::vector<MemoryVertexBuffer*> vertexBuffers;
  std::vector<MemoryIndexBuffer*> indexBuffers;

 private:
  IObjectFactory* factory_;
  MemoryVertexBuffer* stream_ = nullptr;
  UINT stride_ = 0;
  MemoryIndexBuffer* indices_ = nullptr;
  DWORD fvf_ = 0;
};

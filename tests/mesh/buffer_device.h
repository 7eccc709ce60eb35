// buffer_device.h — a device with memory vertex and index buffers and nothing else, for
// tests of the mesh operations.
//
// Use: BufferDevice device; hand &device to D3DXLoadMeshFromXW or D3DXCreateMeshFVF. Its
// buffers are plain memory that Lock hands out, so a test can read what the mesh sent to
// the device; draws() lists every DrawIndexedPrimitive with the stream, indices and FVF
// bound at the time. A device made with an object factory answers FindObjectFactory, to
// check that D3DX passes its calls on. Every other call answers E_NOTIMPL (null_device.h). Lives on the
// stack of a test: it is never deleted through Release.
#pragma once

#include <d3dx9.h>
#include <platform/com_object.h>
#include <platform/object_factory.h>

#include <string>
#include <type_traits>
#include <vector>

#include "null_device.h"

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

class BufferDevice final : public NullDevice {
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

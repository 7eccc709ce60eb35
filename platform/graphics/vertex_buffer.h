// vertex_buffer.h — IDirect3DVertexBuffer9 and IDirect3DIndexBuffer9 on GL buffers.
//
// Use: the device's CreateVertexBuffer / CreateIndexBuffer make them; Lock and Unlock
// as in Direct3D (gl_buffer.h says how), the device draws straight from the GL buffer.
// Index buffers hold 16- or 32-bit indices.
#pragma once

#include "device_child.h"
#include "gl_buffer.h"

// What the two kinds share: the storage, Lock, Unlock and the description.
template <typename Interface, typename Desc>
class GlBufferResource : public DeviceChild<Interface> {
 public:
  GlBufferResource(GlDevice& device, ChildKind kind, const Desc& desc, GLenum target, std::function<void(GLuint)> bind)
      : DeviceChild<Interface>(device, kind), desc_(desc), storage_(desc.Size, target, std::move(bind)) {}
  ~GlBufferResource() override;

  D3DRESOURCETYPE GetType() override { return desc_.Type; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
  }
  HRESULT Unlock() override { return storage_.Unlock(); }
  HRESULT GetDesc(Desc* pDesc) override {
    if (!pDesc) return D3DERR_INVALIDCALL;
    *pDesc = desc_;
    return D3D_OK;
  }

  GLuint Name() const { return storage_.Name(); }
  UINT Size() const { return desc_.Size; }

 protected:
  Desc desc_;

 private:
  GlBufferStorage storage_;
};

class GlVertexBuffer final : public GlBufferResource<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC> {
 public:
  GlVertexBuffer(GlDevice& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
};

class GlIndexBuffer final : public GlBufferResource<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC> {
 public:
  GlIndexBuffer(GlDevice& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  bool Is32Bit() const { return desc_.Format == D3DFMT_INDEX32; }
};

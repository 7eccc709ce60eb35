// vertex_buffer.h — IDirect3DVertexBuffer9 and IDirect3DIndexBuffer9 on GL buffers.
//
// Use: the device's CreateVertexBuffer / CreateIndexBuffer make them; Lock and Unlock
// as in Direct3D (gl_buffer.h says how), the device draws straight from the GL buffer.
// Index buffers hold 16- or 32-bit indices. A vertex buffer also tells the box round a
// range of its positions, from its copy in memory, for the device's offscreen test.
#pragma once

#include "device/clip_volume.h"
#include "device/device_child.h"
#include "gl/gl_buffer.h"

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
  GlBufferStorage storage_;
};

class GlVertexBuffer final : public GlBufferResource<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC> {
 public:
  GlVertexBuffer(GlDevice& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);

  // The box round the positions of `count` vertices from byte `first`, `stride` bytes
  // apart (the caller keeps the range inside the buffer). A mesh draws the same range
  // every frame, so the last answer is kept until the buffer is written or another range
  // is asked for.
  const PositionBounds& Bounds(size_t first, UINT stride, UINT count);

 private:
  struct BoundsKey {
    size_t first = 0;
    UINT stride = 0, count = 0;
    uint32_t writes = 0;
    bool operator==(const BoundsKey&) const = default;
  };
  BoundsKey boundsKey_;
  bool boundsKept_ = false;
  PositionBounds bounds_{};
};

class GlIndexBuffer final : public GlBufferResource<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC> {
 public:
  GlIndexBuffer(GlDevice& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  bool Is32Bit() const { return desc_.Format == D3DFMT_INDEX32; }
};

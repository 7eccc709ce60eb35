// vertex_buffer.h — IDirect3DVertexBuffer9 and IDirect3DIndexBuffer9 on GL buffers.
//
// Use: the device's CreateVertexBuffer / CreateIndexBuffer make them; Lock and Unlock
// as in Direct3D (gl_buffer.h says how), the device draws straight from the GL buffer.
// Index buffers hold 16- or 32-bit indices.
#pragma once

#include "device_child.h"
#include "gl_buffer.h"

class GlVertexBuffer final : public DeviceChild<IDirect3DVertexBuffer9> {
 public:
  GlVertexBuffer(GlDevice& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool);
  ~GlVertexBuffer() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_VERTEXBUFFER; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
  }
  HRESULT Unlock() override { return storage_.Unlock(); }
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;

  GLuint Name() const { return storage_.Name(); }

 private:
  D3DVERTEXBUFFER_DESC desc_;
  GlBufferStorage storage_;
};

class GlIndexBuffer final : public DeviceChild<IDirect3DIndexBuffer9> {
 public:
  GlIndexBuffer(GlDevice& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~GlIndexBuffer() override;

  D3DRESOURCETYPE GetType() override { return D3DRTYPE_INDEXBUFFER; }
  HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override {
    return storage_.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
  }
  HRESULT Unlock() override { return storage_.Unlock(); }
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;

  GLuint Name() const { return storage_.Name(); }
  bool Is32Bit() const { return desc_.Format == D3DFMT_INDEX32; }
  UINT Size() const { return desc_.Size; }

 private:
  D3DINDEXBUFFER_DESC desc_;
  GlBufferStorage storage_;
};

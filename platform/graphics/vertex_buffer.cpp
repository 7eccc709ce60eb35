/*
 * Gives a vertex buffer its description and GL storage, bound through the device's cache. The
 * destructor body runs before storage_ is destroyed, so the cache forgets a name still in use.
 */
#include "vertex_buffer.h"

#include "device.h"

GlVertexBuffer::GlVertexBuffer(GlDevice& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : DeviceChild(device, ChildKind::kVertexBuffer),
      desc_{D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf},
      storage_(length, GL_ARRAY_BUFFER, [&device](GLuint name) { device.Cache().BindArrayBuffer(name); }) {}

GlVertexBuffer::~GlVertexBuffer() { device_.Cache().ForgetBuffer(storage_.Name()); }

HRESULT GlVertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = desc_;
  return D3D_OK;
}

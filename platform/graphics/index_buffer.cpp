/*
 * Ties an index buffer's storage to the device: the storage binds through the device's state
 * cache, and the destructor removes its name from there.
 */
#include "device.h"
#include "vertex_buffer.h"

GlIndexBuffer::GlIndexBuffer(GlDevice& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : DeviceChild(device, ChildKind::kIndexBuffer),
      desc_{format, D3DRTYPE_INDEXBUFFER, usage, pool, length},
      storage_(length, GL_ELEMENT_ARRAY_BUFFER, [&device](GLuint name) {
        // The element binding belongs to the device's vertex array.
        device.BindVertexArray();
        device.Cache().BindElementBuffer(name);
      }) {}

// The body runs before storage_ is destroyed, so the name is still readable.
GlIndexBuffer::~GlIndexBuffer() { device_.Cache().ForgetBuffer(storage_.Name()); }

HRESULT GlIndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc) {
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = desc_;
  return D3D_OK;
}

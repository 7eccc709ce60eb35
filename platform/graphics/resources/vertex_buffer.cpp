/*
 * Ties vertex and index buffers to the device, which is told to forget a buffer's GL name on
 * destruction, and keeps the last box computed for a vertex range.
 */
#include "vertex_buffer.h"

#include "device/device.h"

template <typename Interface, typename Desc>
GlBufferResource<Interface, Desc>::~GlBufferResource() {
  this->device_.ForgetBuffer(storage_.Name());
}

template class GlBufferResource<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
template class GlBufferResource<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

GlVertexBuffer::GlVertexBuffer(GlDevice& device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : GlBufferResource(device, ChildKind::kVertexBuffer,
                       {D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}, GL_ARRAY_BUFFER,
                       [&device](GLuint name) { device.Cache().BindArrayBuffer(name); }) {}

const PositionBounds& GlVertexBuffer::Bounds(size_t first, UINT stride, UINT count) {
  // The write count is part of the key, so the same range is measured again once the buffer's
  // contents change.
  const BoundsKey key{first, stride, count, storage_.Writes()};
  if (!boundsKept_ || !(key == boundsKey_)) {
    bounds_ = BoundsOfPositions(storage_.Data() + first, count, stride);
    boundsKey_ = key;
    boundsKept_ = true;
  }
  return bounds_;
}

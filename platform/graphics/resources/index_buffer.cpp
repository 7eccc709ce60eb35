/*
 * Creates an index buffer on the shared buffer class, giving it a callback that binds the device's
 * vertex array first and the element buffer second.
 */
#include "device/device.h"
#include "vertex_buffer.h"

GlIndexBuffer::GlIndexBuffer(GlDevice& device, UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : GlBufferResource(device, ChildKind::kIndexBuffer, {format, D3DRTYPE_INDEXBUFFER, usage, pool, length},
                       GL_ELEMENT_ARRAY_BUFFER, [&device](GLuint name) {
                         // The element binding belongs to the device's vertex array.
                         device.BindVertexArray();
                         device.Cache().BindElementBuffer(name);
                       }) {}

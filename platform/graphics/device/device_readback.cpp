// Back-buffer readback without a stall: glReadPixels into one of two pixel-pack buffers,
// mapped a frame later when the GL has long finished the copy. (A GPU driver queues the
// copy; Mesa's llvmpipe makes it at once, after the frame's rasterisation, so there the
// gain is a copy in the driver's own loop instead of ours.)
#include <cstring>

#include "device.h"
#include "resources/surface.h"
#include "gl/gl_objects.h"

void CopyRgbaAsBgra(const uint8_t* rgba, uint8_t* bgra, size_t pixels, bool opaque) {
  for (size_t i = 0; i < pixels; ++i) {
    bgra[i * 4 + 0] = rgba[i * 4 + 2];
    bgra[i * 4 + 1] = rgba[i * 4 + 1];
    bgra[i * 4 + 2] = rgba[i * 4 + 0];
    bgra[i * 4 + 3] = opaque ? 0xff : rgba[i * 4 + 3];
  }
}

bool GlDevice::BeginBackBufferReadback() {
  if (!backBuffer_ || readbacksBegun_ - readbacksFinished_ == readbacks_.size()) return false;
  Readback& readback = readbacks_[readbacksBegun_ % readbacks_.size()];
  readback.width = backBuffer_->Width();
  readback.height = backBuffer_->Height();
  readback.opaque = backBuffer_->Format() == D3DFMT_X8R8G8B8;
  // Desktop GL hands out Direct3D's byte order itself; GL ES only R, G, B, A.
  readback.bgra = GlIsDesktop();
  const GLsizeiptr size = GLsizeiptr(readback.width) * readback.height * 4;
  if (!readback.buffer) {
    glGenBuffers(1, &readback.buffer);
    GlObjectsMade(GlObject::kBuffer);
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffer);
  // Fresh storage each time, so the GL never waits for an earlier map of this buffer.
  glBufferData(GL_PIXEL_PACK_BUFFER, size, nullptr, GL_STREAM_READ);
  cache_.BindReadFramebuffer(backBuffer_->ResolvedFramebuffer());
  glReadPixels(0, 0, GLsizei(readback.width), GLsizei(readback.height), readback.bgra ? GL_BGRA : GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  framebufferDirty_ = true;
  ++readbacksBegun_;
  return true;
}

bool GlDevice::FinishBackBufferReadback(UINT& width, UINT& height, std::vector<uint8_t>& bgra) {
  if (readbacksBegun_ == readbacksFinished_) return false;
  Readback& readback = readbacks_[readbacksFinished_ % readbacks_.size()];
  ++readbacksFinished_;
  const size_t pixels = size_t(readback.width) * readback.height;
  glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffer);
#ifdef __EMSCRIPTEN__
  // WebGL maps no buffer for reading; it copies one out instead.
  std::vector<uint8_t> copied(pixels * 4);
  glGetBufferSubData(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(pixels * 4), copied.data());
  const void* mapped = copied.data();
#else
  const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, GLsizeiptr(pixels * 4), GL_MAP_READ_BIT);
#endif
  if (mapped) {
    width = readback.width;
    height = readback.height;
    bgra.resize(pixels * 4);
    // Our framebuffers keep the top row first, as Direct3D's memory does.
    // An X8R8G8B8 back buffer is a GL_RGB8 one, whose alpha reads as 0xff.
    if (readback.bgra)
      std::memcpy(bgra.data(), mapped, pixels * 4);
    else
      CopyRgbaAsBgra(static_cast<const uint8_t*>(mapped), bgra.data(), pixels, readback.opaque);
#ifndef __EMSCRIPTEN__
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
#endif
  }
  glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
  return mapped != nullptr;
}

void GlDevice::DeleteReadbacks() {
  for (Readback& readback : readbacks_) {
    if (!readback.buffer) continue;
    glDeleteBuffers(1, &readback.buffer);
    GlObjectsDeleted(GlObject::kBuffer);
  }
  readbacks_ = {};
  readbacksBegun_ = readbacksFinished_ = 0;
}

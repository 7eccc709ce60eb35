/*
 * Keeps each buffer's bytes twice, in memory_ and in a GL buffer of the same size. Lock gives a
 * pointer into the memory copy and records the range and flags; Unlock uses that record to decide
 * whether and how the bytes go to the GL.
 */
#include "gl_buffer.h"

#include <d3d9.h>

#include "gl_objects.h"

GlBufferStorage::GlBufferStorage(UINT size, GLenum target, std::function<void(GLuint)> bind)
    : target_(target), bind_(std::move(bind)), memory_(size) {
  glGenBuffers(1, &name_);
  GlObjectsMade(GlObject::kBuffer);
  bind_(name_);
  glBufferData(target_, GLsizeiptr(size), nullptr, GL_STATIC_DRAW);
}

GlBufferStorage::~GlBufferStorage() {
  glDeleteBuffers(1, &name_);
  GlObjectsDeleted(GlObject::kBuffer);
}

HRESULT GlBufferStorage::Lock(UINT offset, UINT size, void** data, DWORD flags) {
  if (!data) return D3DERR_INVALIDCALL;
  *data = nullptr;
  if (locked_ || offset > memory_.size()) return D3DERR_INVALIDCALL;
  if (size == 0) size = UINT(memory_.size()) - offset;
  // Offset was checked first, so the subtraction cannot wrap, as offset + size could: in 100
  // bytes, offset 60 leaves at most 40.
  if (size > memory_.size() - offset) return D3DERR_INVALIDCALL;
  locked_ = true;
  readOnly_ = (flags & D3DLOCK_READONLY) != 0;
  discard_ = (flags & D3DLOCK_DISCARD) != 0;
  lockOffset_ = offset;
  lockSize_ = size;
  *data = memory_.data() + offset;
  return D3D_OK;
}

HRESULT GlBufferStorage::Unlock() {
  if (!locked_) return D3DERR_INVALIDCALL;
  locked_ = false;
  if (readOnly_ || lockSize_ == 0) return D3D_OK;
  // Read-only and empty locks return above, so they do not count as writes.
  ++writes_;
  bind_(name_);
  if (discard_) {
    // A fresh store lets the GL keep drawing from the old one meanwhile.
    glBufferData(target_, GLsizeiptr(memory_.size()), memory_.data(), GL_DYNAMIC_DRAW);
  } else {
    glBufferSubData(target_, GLintptr(lockOffset_), GLsizeiptr(lockSize_), memory_.data() + lockOffset_);
  }
  return D3D_OK;
}

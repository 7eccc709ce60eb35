// gl_buffer.h — the storage of a vertex or index buffer: a GL buffer and a copy in memory.
//
// Use: Lock(offset, size, flags, &data) gives a pointer into the memory copy (size 0 is
// the rest of the buffer); Unlock sends the locked range to the GL buffer unless the lock
// was read-only. The copy lets a locker read back what it wrote, as Direct3D allows for
// managed buffers. Not thread-safe; one lock at a time.
#pragma once

#include "gl_api.h"
#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

class GlBufferStorage {
 public:
  // `bind` makes the buffer current on `target` (through the device's state cache).
  GlBufferStorage(UINT size, GLenum target, std::function<void(GLuint)> bind);
  ~GlBufferStorage();
  GlBufferStorage(const GlBufferStorage&) = delete;
  GlBufferStorage& operator=(const GlBufferStorage&) = delete;

  HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
  HRESULT Unlock();
  GLuint Name() const { return name_; }
  UINT Size() const { return UINT(memory_.size()); }
  const uint8_t* Data() const { return memory_.data(); }
  // How many locks have written the buffer: a change of it invalidates what was read from it.
  uint32_t Writes() const { return writes_; }

 private:
  GLenum target_;
  std::function<void(GLuint)> bind_;
  GLuint name_ = 0;
  std::vector<uint8_t> memory_;
  bool locked_ = false, readOnly_ = false, discard_ = false;
  UINT lockOffset_ = 0, lockSize_ = 0;
  uint32_t writes_ = 0;
};

/*
 * Copies back buffers into packed memory, either at once or through a queue that lets the device
 * finish one copy while the next frame is drawn. The queue's first Push settles its mode: if the
 * device accepts an asynchronous readback, the pixels stay with the device until Pop asks for
 * them; otherwise each frame is read on the spot and kept in read_.
 */
#include "back_buffer_readback.h"

#include <platform/device_control.h>

#include <cstring>

#include "window/message_box.h"

namespace {

// Releases a COM pointer at the end of a scope.
template <typename Object>
struct Held {
  Object* object = nullptr;
  ~Held() {
    if (object) object->Release();
  }
};

// Sets `error` only on failure, so calls can be chained with || and the first one to fail is the
// one named.
bool Failed(HRESULT result, const char* call, std::string& error) {
  if (SUCCEEDED(result)) return false;
  error = std::string(call) + " failed with " + DescribeHResult(result);
  return true;
}

}  // namespace

bool ReadBackBufferPixels(IDirect3DDevice9* device, BackBufferPixels& pixels, std::string& error) {
  Held<IDirect3DSurface9> backBuffer, copy;
  if (Failed(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer.object), "GetBackBuffer", error))
    return false;
  D3DSURFACE_DESC desc{};
  if (Failed(backBuffer.object->GetDesc(&desc), "GetDesc", error)) return false;
  if (desc.Format != D3DFMT_X8R8G8B8 && desc.Format != D3DFMT_A8R8G8B8) {
    error = "the back buffer is not a 32-bit format";
    return false;
  }
  if (Failed(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &copy.object,
                                                 nullptr),
             "CreateOffscreenPlainSurface", error) ||
      Failed(device->GetRenderTargetData(backBuffer.object, copy.object), "GetRenderTargetData", error))
    return false;
  D3DLOCKED_RECT locked{};
  if (Failed(copy.object->LockRect(&locked, nullptr, D3DLOCK_READONLY), "LockRect", error)) return false;
  pixels.width = desc.Width;
  pixels.height = desc.Height;
  const size_t rowBytes = static_cast<size_t>(desc.Width) * 4;
  pixels.bgra.resize(rowBytes * desc.Height);
  // The surface's Pitch may be larger than rowBytes, so rows are copied one at a time; a width of
  // 1920 gives 7680 bytes a row.
  for (UINT row = 0; row < desc.Height; ++row)
    std::memcpy(pixels.bgra.data() + row * rowBytes, static_cast<const uint8_t*>(locked.pBits) + row * locked.Pitch,
                rowBytes);
  copy.object->UnlockRect();
  return true;
}

bool BackBufferQueue::Push(IDirect3DDevice9* device, std::string& error) {
  if (mode_ != Mode::kSynchronous) {
    if (BeginBackBufferReadback(device)) {
      mode_ = Mode::kAsynchronous;
      ++waiting_;
      return true;
    }
    // Once the device has taken a readback there is no falling back: Pop looks in one place only,
    // so mixing both kinds would lose the order.
    if (mode_ == Mode::kAsynchronous) {
      error = "the device stopped taking asynchronous readbacks";
      return false;
    }
    mode_ = Mode::kSynchronous;  // not our GL device: each frame is read at once
  }
  // The new entry is filled in place and taken off again on failure, which keeps read_ and
  // waiting_ in step.
  read_.emplace_back();
  if (!ReadBackBufferPixels(device, read_.back(), error)) {
    read_.pop_back();
    return false;
  }
  ++waiting_;
  return true;
}

bool BackBufferQueue::Pop(IDirect3DDevice9* device, BackBufferPixels& pixels, std::string& error) {
  if (waiting_ == 0) {
    error = "no frame is waiting";
    return false;
  }
  // The count drops before the device is asked, so a frame whose readback fails still counts as
  // popped.
  --waiting_;
  if (mode_ == Mode::kSynchronous) {
    pixels = std::move(read_.front());
    read_.pop_front();
    return true;
  }
  if (FinishBackBufferReadback(device, pixels.width, pixels.height, pixels.bgra)) return true;
  error = "the device no longer holds the frame it was reading back";
  return false;
}

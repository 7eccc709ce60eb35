// back_buffer_readback.h — the back buffer's pixels, as the next Present will show them.
//
// ReadBackBufferPixels copies the device's back buffer into memory through the public
// readback calls (GetBackBuffer, CreateOffscreenPlainSurface in system memory,
// GetRenderTargetData, LockRect): 4 bytes a pixel in the surface's B, G, R, A/X byte
// order, top row first, rows packed without padding. Only 32-bit formats (X8R8G8B8,
// A8R8G8B8) are read. It waits for the GL, so it suits stills rather than every frame.
//
// BackBufferQueue reads every frame of a run, in order, without that wait where the
// device can copy asynchronously (device_control.h): Push after a frame is drawn, Pop
// once Waiting() > 1 to get the frame before it, and Pop until Waiting() is 0 at the
// end. On any other device Push reads synchronously, with the same order and results.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

struct BackBufferPixels {
  UINT width = 0;
  UINT height = 0;
  std::vector<uint8_t> bgra;
};

// On failure returns false and says why in `error`.
bool ReadBackBufferPixels(IDirect3DDevice9* device, BackBufferPixels& pixels, std::string& error);

class BackBufferQueue {
 public:
  // Both return false and say why in `error` on failure.
  bool Push(IDirect3DDevice9* device, std::string& error);
  bool Pop(IDirect3DDevice9* device, BackBufferPixels& pixels, std::string& error);
  // Frames pushed and not yet popped.
  size_t Waiting() const { return waiting_; }

 private:
  enum class Mode { kUndecided, kAsynchronous, kSynchronous };
  Mode mode_ = Mode::kUndecided;
  size_t waiting_ = 0;
  std::deque<BackBufferPixels> read_;  // the synchronous path's frames
};

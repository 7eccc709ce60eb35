// back_buffer_readback.h — the back buffer's pixels, as the next Present will show them.
//
// ReadBackBufferPixels copies the device's back buffer into memory through the public
// readback calls (GetBackBuffer, CreateOffscreenPlainSurface in system memory,
// GetRenderTargetData, LockRect): 4 bytes a pixel in the surface's B, G, R, A/X byte
// order, top row first, rows packed without padding. Only 32-bit formats (X8R8G8B8,
// A8R8G8B8) are read. For stills and captures; it is not fast enough for every frame of
// a live show.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

struct BackBufferPixels {
  UINT width = 0;
  UINT height = 0;
  std::vector<uint8_t> bgra;
};

// On failure returns false and says why in `error`.
bool ReadBackBufferPixels(IDirect3DDevice9* device, BackBufferPixels& pixels, std::string& error);

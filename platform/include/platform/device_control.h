// device_control.h — controls of the OpenGL device that Direct3D 9 has no call for.
//
// SetDrawingSuppressed(device, true) makes the device skip every draw, clear and present
// while every state call still applies, so the framework can run the show forward fast
// (-start) and arrive with the same state. DeviceSamplesPassed counts the samples the
// device's draws have written since it was created (for the fill-rate benchmark; it
// waits for the GL to finish). Both do nothing for a device that is not the GL device.
// LastShaderCompileLog gives the GLSL compiler's log when the device's last
// CreateVertexShader / CreatePixelShader failed (it compiles at creation), empty
// otherwise or for a device that is not the GL device.
//
// ForceDeviceMultisampling(samples) forces antialiasing the way a graphics driver's
// control panel did, unseen by the program: devices created after it make their back
// buffer, every render target and every depth buffer with `samples` samples a pixel
// (2, 4 or 8; 0 for none, the default) and resolve a target into its single-sample
// picture when it is next sampled or read, and the back buffer at Present; readback
// gives the resolved picture. A GL that offers fewer samples gets a report line and
// what it offers.
//
// Asynchronous readback, for videos: BeginBackBufferReadback starts a copy of the back
// buffer as it is now into GL memory (a GPU driver returns without waiting for the
// frame; Mesa's llvmpipe copies at once); FinishBackBufferReadback
// waits for the oldest copy begun and not yet finished and gives its pixels as
// GetRenderTargetData would: B, G, R, A bytes (A = 0xff for X8R8G8B8), top row first,
// rows packed. Two copies can be in flight, so beginning frame n and then finishing
// frame n - 1 never stalls on the frame just drawn. Both return false for a device that
// is not the GL device (callers then read synchronously), Begin when two copies are
// already waiting, Finish when none is.
//
// CalmBackBuffer is -calm's limiter: given the back buffer as the program drew it, before
// anything reads or presents it, and the seconds since the frame before, it limits how
// fast each part of the picture may swing in brightness or in saturated red, so that no
// part flashes more than twice a second (calm_limiter.h says how). A frame in which no
// part is held back, the first among them, stays exactly as drawn. It fails for a device
// that is not the GL device, and while drawing is suppressed.
//
// KeepBackBuffer copies the back buffer aside, RestoreBackBuffer copies it back, so the
// framework can present a finished frame again (a paused picture) with something of its
// own drawn over it each time, without running the program's frame again. Restore fails
// when nothing was kept or the back buffer changed size since; both fail for a device
// that is not the GL device. They work while drawing is suppressed.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <string>
#include <vector>

void ForceDeviceMultisampling(int samples);
// What draws for the device, as its GL names it ("llvmpipe (LLVM 15.0.6, 256 bits)" or
// the GPU); empty for a device that is not the GL device.
std::string DeviceRendererName(IDirect3DDevice9* device);
void SetDrawingSuppressed(IDirect3DDevice9* device, bool suppressed);
uint64_t DeviceSamplesPassed(IDirect3DDevice9* device);
std::string LastShaderCompileLog(IDirect3DDevice9* device);

bool BeginBackBufferReadback(IDirect3DDevice9* device);
bool FinishBackBufferReadback(IDirect3DDevice9* device, UINT& width, UINT& height, std::vector<uint8_t>& bgra);

bool CalmBackBuffer(IDirect3DDevice9* device, double seconds);

bool KeepBackBuffer(IDirect3DDevice9* device);
bool RestoreBackBuffer(IDirect3DDevice9* device);

// The texture taps the counted fragments made (DeviceSamplesPassed's fragments, each
// times what its program samples), counted the same way.
uint64_t DeviceTextureTaps(IDirect3DDevice9* device);

// The draw profile: from BeginDrawProfile every draw, clear and Present completes on its
// own (the device waits before and after each) and is recorded with its render target,
// primitives, program, textures, fragments and time; FinishDrawProfile ends it and
// returns the record (empty for a device that is not the GL device). For -profile.
struct ProfiledDraw {
  std::string target;     // the render target's label
  std::string primitive;  // "120 triangles"
  std::string program;    // the effect and pass, or the fixed-function program
  std::string textures;   // the bound textures' labels, stage by stage
  int taps = 0;           // texture taps a fragment makes
  uint64_t fragments = 0;
  double milliseconds = 0;
};
struct ProfiledClear {
  std::string target;
  double milliseconds = 0;
};
struct DrawProfileRecord {
  std::vector<ProfiledDraw> draws;
  std::vector<ProfiledClear> clears;
  double presentMilliseconds = 0;
  UINT width = 0, height = 0;  // the back buffer: a "screen" of fragments
};
void BeginDrawProfile(IDirect3DDevice9* device);
DrawProfileRecord FinishDrawProfile(IDirect3DDevice9* device);

// The GL objects the graphics layer holds, all devices together: the total, and the
// counts by kind ("buffers 12, textures 50, ..."). For the soak test's pass lines.
int64_t LiveGlObjects();
std::string LiveGlObjectsByKind();

// Names for the draw profile: what the draws until the next call are (an effect's pass,
// "Zarvel.fx Zarvel/P0"; the string must outlive them; null for none), and a texture's
// name (its file, or the role of a render target).
void SetDeviceDrawLabel(IDirect3DDevice9* device, const char* label);
void LabelDeviceTexture(IDirect3DDevice9* device, IDirect3DBaseTexture9* texture, const std::string& label);

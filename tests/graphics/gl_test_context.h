// gl_test_context.h — a real OpenGL Direct3D 9 device for tests, with no display.
//
// Use: GlTestContext context(64, 48); IDirect3DDevice9* device = context.Device();
// draw with it, then ReadBackBuffer(device) gives the back buffer's pixels as 0xAARRGGBB,
// top row first, row after row. The context opens SDL's offscreen video driver with a
// GL 3.3 core context (Mesa llvmpipe in CI) and creates the device on that window.
// GlTestGl{GlApi::kEs30} asks instead for the OpenGL ES 3.0 the browser build runs on
// (WebGL 2's rules; Mesa's surfaceless EGL gives it), and windowSamples for a window
// whose own framebuffer is multisampled, as a driver's forced antialiasing makes it.
// It does not pump events or play audio.
//
// The context is a debug context whose GL errors (KHR_debug) fail the running test, each
// named by the driver's message; only the tests listed in gl_test_context.cpp, whose
// shaders fail to compile on purpose, may see the compiler's errors. Benchmarks pass
// GlErrorCheck::kOff and get a plain context.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <vector>

struct SDL_Window;
typedef void* SDL_GLContext;

enum class GlErrorCheck { kFailTheTest, kOff };
enum class GlApi { kDesktop33, kEs30 };

struct GlTestGl {
  GlApi api = GlApi::kDesktop33;
  int windowSamples = 0;  // 0: a single-sample window
};

class GlTestContext {
 public:
  // Creates the window, the GL context and the device with a back buffer of the given
  // size (X8R8G8B8 with a D24S8 depth buffer). On failure Device() is null and Error()
  // says why.
  GlTestContext(unsigned backBufferWidth, unsigned backBufferHeight, GlErrorCheck check = GlErrorCheck::kFailTheTest,
                GlTestGl gl = {});
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  IDirect3DDevice9* Device() const { return device_; }
  IDirect3D9* Direct3D() const { return direct3d_; }
  SDL_Window* Window() const { return window_; }
  const char* Error() const { return error_; }
  // Makes this context's GL current again (when several are alive, as in a benchmark).
  void MakeCurrent() const;

  // The presentation parameters the device was created with, for Reset.
  D3DPRESENT_PARAMETERS PresentParameters() const { return parameters_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext glContext_ = nullptr;
  IDirect3D9* direct3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
  D3DPRESENT_PARAMETERS parameters_ = {};
  const char* error_ = "";
};

// The device's current back buffer as 0xAARRGGBB pixels, top row first; empty on failure.
// Uses only the public readback calls: GetBackBuffer, CreateOffscreenPlainSurface,
// GetRenderTargetData and LockRect.
std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device);

// The window's own framebuffer (what Present showed) as 0xAARRGGBB, top row first; on a
// desktop context (ES reads no multisampled window directly). The device's framebuffer
// bindings are left as they were.
std::vector<uint32_t> ReadWindow(unsigned width, unsigned height);

// Reads any render-target surface the same way (a render-target texture's level 0, say).
std::vector<uint32_t> ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface);

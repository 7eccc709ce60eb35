/*
 * Sets up an offscreen window, a GL context and a Direct3D 9 device for a test, takes them down
 * again, and reads pictures back as 0xAARRGGBB pixels, top row first. Construction goes in steps
 * that each need the one before; the first to fail leaves its reason in error_ and stops, and the
 * destructor releases what exists. When checking is asked for, GL errors become failures of the
 * running test. Back buffer reads go through the device into system memory, while window reads ask
 * GL directly and so see what was presented.
 */
#include "gl_test_context.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#include <platform/gl_error_guard.h>

#include <cstring>
#include <string_view>

namespace {

// Tests that compile a broken shader on purpose, to check what the compiler's log becomes.
constexpr std::string_view kDeliberateCompileFailures[] = {
    "OutputStateTest.ShaderCreationRefusesAProgramThatDoesNotCompileAndKeepsTheLog",
    "EffectCompileErrors.AGlslErrorFailsTheCreationWithOneLineNamingFileAndLine",
};

// Matches the full "Suite.Name", so a listed test that is renamed must be renamed in the list too.
// Outside a running test there is no name, and nothing is excused.
bool FailsToCompileOnPurpose(const testing::TestInfo* test) {
  if (!test) return false;
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  for (std::string_view listed : kDeliberateCompileFailures)
    if (name == listed) return true;
  return false;
}

// Only shader compiler messages are excused, so a listed test still fails on other GL errors. The
// failure is non-fatal: the test runs on after it.
void FailTheTestOnGlError(const GlError& error) {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (error.fromShaderCompiler && FailsToCompileOnPurpose(test)) return;
  ADD_FAILURE() << "OpenGL error: " << error.message;
}

}  // namespace

GlTestContext::GlTestContext(unsigned backBufferWidth, unsigned backBufferHeight, GlErrorCheck check, GlTestGl gl) {
  // SDL picks its video driver while the subsystem starts, so the hint has to come first.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error_ = "SDL video (offscreen driver) could not start";
    return;
  }
  const bool es = gl.api == GlApi::kEs30;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  // SDL keeps these attributes between windows. Writing zeros as well stops one test's
  // multisampling or debug flag from reaching the next, and all must be set before the window is
  // created.
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, gl.windowSamples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, gl.windowSamples);
  const bool checked = check == GlErrorCheck::kFailTheTest;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, checked ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  window_ = SDL_CreateWindow("test", 0, 0, int(backBufferWidth), int(backBufferHeight), SDL_WINDOW_OPENGL);
  if (!window_) {
    error_ = "no offscreen window";
    return;
  }
  glContext_ = SDL_GL_CreateContext(window_);
  if (!glContext_) {
    error_ = es ? "no OpenGL ES 3.0 context" : "no GL 3.3 core context";
    return;
  }
  // A driver may grant fewer samples than were asked for, so the real count is read back. More
  // than asked is accepted.
  GLint windowSamples = 0;
  glGetIntegerv(GL_SAMPLES, &windowSamples);
  if (windowSamples < gl.windowSamples) {
    error_ = "no window with a multisampled framebuffer";
    return;
  }
  // Started before the device exists, so errors raised while creating it are caught as well.
  if (checked && !StartGlErrorGuard(FailTheTestOnGlError)) {
    error_ = "no GL debug output (KHR_debug), so GL errors would go unseen";
    return;
  }
  direct3d_ = Direct3DCreate9(D3D_SDK_VERSION);
  if (!direct3d_) {
    error_ = "Direct3DCreate9 failed";
    return;
  }
  parameters_.BackBufferWidth = backBufferWidth;
  parameters_.BackBufferHeight = backBufferHeight;
  parameters_.BackBufferFormat = D3DFMT_X8R8G8B8;
  parameters_.BackBufferCount = 1;
  parameters_.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters_.hDeviceWindow = reinterpret_cast<HWND>(window_);
  parameters_.Windowed = TRUE;
  parameters_.EnableAutoDepthStencil = TRUE;
  parameters_.AutoDepthStencilFormat = D3DFMT_D24S8;
  parameters_.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  // CreateDevice may write to the structure it is given, so it gets a copy and parameters_ stays
  // as filled in above.
  D3DPRESENT_PARAMETERS parameters = parameters_;
  if (FAILED(direct3d_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, reinterpret_cast<HWND>(window_),
                                     D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &device_))) {
    device_ = nullptr;
    error_ = "CreateDevice failed";
  }
}

// Does nothing when construction stopped before there was a context.
void GlTestContext::MakeCurrent() const {
  if (window_ && glContext_) SDL_GL_MakeCurrent(window_, glContext_);
}

// The context is made current first, since another may have taken its place and the device's GL
// objects must be deleted in their own. Release then runs in reverse order of creation.
GlTestContext::~GlTestContext() {
  MakeCurrent();
  if (device_) device_->Release();
  if (direct3d_) direct3d_->Release();
  if (glContext_) SDL_GL_DeleteContext(glContext_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Copies the surface into system memory, where it can be locked. An empty result means that a step
// failed.
std::vector<uint32_t> ReadSurface(IDirect3DDevice9* device, IDirect3DSurface9* surface) {
  std::vector<uint32_t> pixels;
  D3DSURFACE_DESC desc;
  if (!device || !surface || FAILED(surface->GetDesc(&desc))) return pixels;
  IDirect3DSurface9* copy = nullptr;
  if (FAILED(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy,
                                                 nullptr)))
    return pixels;
  D3DLOCKED_RECT locked;
  if (SUCCEEDED(device->GetRenderTargetData(surface, copy)) &&
      SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
    pixels.resize(size_t(desc.Width) * desc.Height);
    // Drops the padding the pitch may add, so that pixel (x, y) is element y * width + x.
    for (UINT y = 0; y < desc.Height; ++y)
      std::memcpy(&pixels[size_t(y) * desc.Width], static_cast<const char*>(locked.pBits) + size_t(y) * locked.Pitch,
                  desc.Width * sizeof(uint32_t));
    copy->UnlockRect();
  }
  copy->Release();
  return pixels;
}

std::vector<uint32_t> ReadWindow(unsigned width, unsigned height) {
  // Desktop GL reads a multisampled window resolved.
  GLint previous = 0;
  // The read binding is put back afterwards, so the device finds GL as it left it.
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));
  // GL's rows start at the bottom.
  std::vector<uint32_t> pixels(size_t(width) * height);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // For a height of 24, output row 0 comes from GL row 23.
      const uint8_t* p = &rgba[(size_t(height - 1 - y) * width + x) * 4];
      // Bytes ff 00 00 ff, opaque red in GL's order, become 0xffff0000, directly comparable with a
      // D3DCOLOR.
      pixels[size_t(y) * width + x] = uint32_t(p[3]) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
  return pixels;
}

// GetBackBuffer adds a reference; if it were kept, a later Reset of the device would fail.
std::vector<uint32_t> ReadBackBuffer(IDirect3DDevice9* device) {
  IDirect3DSurface9* backBuffer = nullptr;
  if (!device || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return {};
  std::vector<uint32_t> pixels = ReadSurface(device, backBuffer);
  backBuffer->Release();
  return pixels;
}

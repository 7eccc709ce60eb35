#include "window.h"

#include <SDL.h>
#include <platform/gl_error_guard.h>
#include <platform/report.h>

#include <cstdlib>

#include "window_icon.h"

namespace {

struct WindowState {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool videoStarted = false;
};

WindowState& Window() {
  static WindowState state;
  return state;
}

bool EnvironmentHas(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// A checked run (QUELLBRIGHT_GL_DEBUG=1) names every GL error the driver raises.
void StartCheckedRun() {
  const bool started = StartGlErrorGuard([](const GlError& error) { Report("OpenGL", error.message); });
  if (!started) Report("OpenGL", "no debug output (KHR_debug) on this driver; GL errors go unchecked");
}

HRESULT Fail(const char* what) {
  Report(what, SDL_GetError());
  CloseFrameworkWindow();
  return E_FAIL;
}

}  // namespace

bool HasDisplay() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's canvas
#else
  return EnvironmentHas("DISPLAY") || EnvironmentHas("WAYLAND_DISPLAY");
#endif
}

HRESULT OpenFrameworkWindow(const std::string& title, bool softwareRendering) {
  if (Window().window) return S_OK;
  // Mesa reads these when the GL driver loads, so they must be set before the context.
  if (softwareRendering) {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
  }
  if (!HasDisplay()) {
    // Said only when nobody chose a driver: a person expecting a window learns why none comes.
    if (!EnvironmentHas("SDL_VIDEODRIVER"))
      Report("display", "none found (no DISPLAY or WAYLAND_DISPLAY); drawing offscreen");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return Fail("video");
  Window().videoStarted = true;
#ifdef __EMSCRIPTEN__
  // WebGL 2; without alpha, or the page composites the canvas over its background.
  const char* contextName = "WebGL 2 context";
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
#else
  const char* contextName = "OpenGL 3.3 core context";
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  const bool checked = GlErrorGuardRequested();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, checked ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
  Window().window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!Window().window) return Fail("window");
  if (SDL_Surface* icon = DrawWindowIcon(kWindowIconSize)) {
    SDL_SetWindowIcon(Window().window, icon);
    SDL_FreeSurface(icon);
  }
  Window().context = SDL_GL_CreateContext(Window().window);
  if (!Window().context) return Fail(contextName);
  if (checked) StartCheckedRun();
  return S_OK;
}

void PlaceFrameworkWindow(int width, int height, bool windowed, int x, int y, int displayIndex) {
  SDL_Window* window = Window().window;
  if (!window) return;
  if (windowed) {
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, width, height);
    int left = x == CW_USEDEFAULT ? SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex) : x;
    int top = y == CW_USEDEFAULT ? SDL_WINDOWPOS_CENTERED_DISPLAY(displayIndex) : y;
    SDL_SetWindowPosition(window, left, top);
  } else {
    // Full screen on the chosen display: cover it first, then ask for full screen. Without
    // a window manager (a bare X server) the request is ignored and the covering stays.
    SDL_Rect display;
    if (SDL_GetDisplayBounds(displayIndex, &display) == 0) {
      SDL_SetWindowPosition(window, display.x, display.y);
      SDL_SetWindowSize(window, display.w, display.h);
    }
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  SDL_ShowWindow(window);
  // The GL driver learns the drawable's new size only at a swap (under X, llvmpipe kept the
  // window's first size for the first frames): one swap now, before any frame, so the
  // first frame presented is drawn at the size the window has.
  if (Window().context) SDL_GL_SwapWindow(window);
}

void SetFrameworkSwapInterval(int interval) {
  if (Window().context) SDL_GL_SetSwapInterval(interval);
}

void ApplyCursorSettings(bool fullScreen, bool showCursor, bool clipCursor) {
  if (!Window().window) return;
  SDL_ShowCursor(fullScreen && !showCursor ? SDL_DISABLE : SDL_ENABLE);
  SDL_SetWindowGrab(Window().window, fullScreen && clipCursor ? SDL_TRUE : SDL_FALSE);
}

void CloseFrameworkWindow() {
  WindowState& state = Window();
  if (state.context) SDL_GL_DeleteContext(state.context);
  if (state.window) SDL_DestroyWindow(state.window);
  if (state.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  state = WindowState();
}

SDL_Window* FrameworkWindow() {
  return Window().window;
}

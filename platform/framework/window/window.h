// window.h — the framework's one window and its OpenGL context, over SDL2.
//
// OpenFrameworkWindow starts SDL's video (its offscreen driver when there is no display,
// which gives an EGL context and renders the same frames), makes a hidden window with
// the framework's icon and a current GL 3.3 core context. PlaceFrameworkWindow then gives
// it its mode: a window of the back buffer's size, or the whole display (the device
// scales the back buffer into it). It knows nothing of the device or the callbacks.
#pragma once

#include <windows.h>

#include <string>

struct SDL_Window;

// Whether a person can see windows here (DISPLAY or WAYLAND_DISPLAY is set).
bool HasDisplay();

// `softwareRendering` asks Mesa for llvmpipe. Fails with one reported line.
HRESULT OpenFrameworkWindow(const std::string& title, bool softwareRendering);

// x and y are desktop positions, CW_USEDEFAULT to centre on the display.
void PlaceFrameworkWindow(int width, int height, bool windowed, int x, int y, int displayIndex);

// Swap interval: 1 waits for the display's refresh, 0 does not.
void SetFrameworkSwapInterval(int interval);

// Hides the cursor and clips it to the window while full screen, as asked.
void ApplyCursorSettings(bool fullScreen, bool showCursor, bool clipCursor);

void CloseFrameworkWindow();
SDL_Window* FrameworkWindow();

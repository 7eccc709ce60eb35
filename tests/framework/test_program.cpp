/*
 * Registers a set of logging callbacks with the framework and runs it from start-up to exit code.
 * The callbacks share World().log, the hooks in TestProgram() and the frame counter, all of which
 * outlive a run. A test therefore calls ResetTestProgram first, then sets its hooks, then calls
 * RunProgram; resetting later would discard the hooks.
 */
#include "test_program.h"

#include <platform/command_line.h>
#include <stdlib.h>

#include <cstdio>

#include "fake_direct3d.h"
#include "state/frame_clock.h"
#include "state/framework_state.h"

namespace {

// Index of the next frame to render. Only ResetTestProgram sets it back to 0, so a second
// RunProgram without a reset counts on.
long g_frame = 0;

void Log(const std::string& line) {
  World().log.push_back(line);
}

std::string Timed(const char* name, double t, float dt) {
  // snprintf cuts a line that is too long rather than writing past the buffer.
  char line[96];
  std::snprintf(line, sizeof(line), "%s t=%.6f dt=%.6f", name, t, dt);
  return line;
}

bool CALLBACK IsUsable(D3DCAPS9*, D3DFORMAT, D3DFORMAT format, bool, void*) {
  return TestProgram().usable(format);
}
bool CALLBACK Adjust(DXUTDeviceSettings* settings, const D3DCAPS9*, void*) {
  TestProgram().adjust(*settings);
  return true;
}
HRESULT CALLBACK Created(IDirect3DDevice9*, const D3DSURFACE_DESC*, void*) {
  Log("created");
  return TestProgram().created();
}
HRESULT CALLBACK Reset(IDirect3DDevice9*, const D3DSURFACE_DESC*, void*) {
  Log("reset");
  return TestProgram().reset();
}
void CALLBACK Lost(void*) {
  Log("lost");
}
void CALLBACK Destroyed(void*) {
  Log("destroyed");
}
void CALLBACK Move(IDirect3DDevice9*, double t, float dt, void*) {
  Log(Timed("move", t, dt));
}
void CALLBACK Render(IDirect3DDevice9* device, double t, float dt, void*) {
  Log(Timed("render", t, dt));
  // Cleared before the hook runs, so the hook finds this frame's colour in place; the counter
  // moves on only after both have used it.
  device->Clear(0, nullptr, D3DCLEAR_TARGET, FrameColour(g_frame), 1, 0);
  TestProgram().render(g_frame++);
}
LRESULT CALLBACK MsgProc(HWND, UINT message, WPARAM wParam, LPARAM, bool* noFurtherProcessing, void*) {
  Log("message " + std::to_string(message) + " " + std::to_string(wParam));
  *noFurtherProcessing = TestProgram().claimMessages;
  return 0;
}
void CALLBACK Keyboard(UINT key, bool down, bool alt, void*) {
  Log("key " + std::to_string(key) + " down=" + std::to_string(down) + " alt=" + std::to_string(alt));
}

}  // namespace

TestProgramHooks& TestProgram() {
  static TestProgramHooks hooks;
  return hooks;
}

D3DCOLOR FrameColour(long frame) {
  // Red rises by 10 a frame and wraps: frame 25 gives 250, frame 26 gives 4. Colours repeat after
  // 128 frames.
  return D3DCOLOR_XRGB(frame * 10 % 256, 0x40, 0x80);
}

void ResetTestProgram() {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_VIDEODRIVER", "offscreen", 1);  // chosen, so the framework does not say it lacks a display
  ResetFrameworkState();
  ResetWorld();
  UseConstantFrameTime(0);
  TestProgram() = TestProgramHooks();
  g_frame = 0;
}

int RunProgram(std::vector<std::wstring> switches) {
  SetCommandLineArguments(std::move(switches));
  DXUTSetCallbackDeviceCreated(Created);
  DXUTSetCallbackDeviceReset(Reset);
  DXUTSetCallbackDeviceLost(Lost);
  DXUTSetCallbackDeviceDestroyed(Destroyed);
  DXUTSetCallbackMsgProc(MsgProc);
  DXUTSetCallbackKeyboard(Keyboard);
  DXUTSetCallbackFrameRender(Render);
  DXUTSetCallbackFrameMove(Move);
  DXUTInit(true, true, true, true);
  DXUTCreateWindow(L"Framework test");
  DXUTCreateDevice(0, false, 64, 48, IsUsable, Adjust);
  DXUTMainLoop();
  // Leaves no switches behind for whatever reads the command line next.
  SetCommandLineArguments({});
  return DXUTGetExitCode();
}

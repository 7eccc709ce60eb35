// test_program.h — a small program on the framework, for tests of the framework's run.
//
// RunProgram starts up as the show does (callbacks, DXUTInit, DXUTCreateWindow,
// DXUTCreateDevice for a 64 × 48 full-screen device, DXUTMainLoop) with the given
// switches and returns the exit code. Every callback logs a line to FakeWorld's log
// ("created", "render t=0.040000 dt=0.020000") and then runs the hook a test set in
// TestProgram(). Each frame-render clears the back buffer to FrameColour(frame index).
#pragma once

#include <DXUT.h>

#include <functional>
#include <string>
#include <vector>

struct TestProgramHooks {
  std::function<HRESULT()> created = [] { return S_OK; };
  std::function<HRESULT()> reset = [] { return S_OK; };
  std::function<void(long frame)> render = [](long) {};
  std::function<bool(D3DFORMAT backBufferFormat)> usable = [](D3DFORMAT) { return true; };
  std::function<void(DXUTDeviceSettings&)> adjust = [](DXUTDeviceSettings&) {};
  bool claimMessages = false;  // MsgProc asks for no further processing
};

TestProgramHooks& TestProgram();

D3DCOLOR FrameColour(long frame);

// Resets the framework, the fakes and the hooks; runs with no display.
void ResetTestProgram();

int RunProgram(std::vector<std::wstring> switches);

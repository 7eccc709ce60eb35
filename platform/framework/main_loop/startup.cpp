// DXUTInit and DXUTCreateWindow: the switches take effect, then the window and context.
#include <DXUT.h>
#include <platform/audio_clock.h>
#include <platform/before_start.h>
#include <platform/command_line.h>
#include <platform/device_control.h>
#include <platform/media_path.h>

#include <cstdio>

#include "state/frame_clock.h"
#include "state/framework_state.h"
#include "switches/help_text.h"
#include "window/window.h"

namespace {

// -profile, -capture, and -start with stills, need a clock that moves by whole frames; so
// does the audio, which must follow the pictures rather than a sound card. -start alone
// runs to its second on that step (the player does, as for a seek), then in real time.
void ApplyClockSwitches(FrameworkSwitches& switches) {
  if (!switches.constantFrameTime) {
    if (!switches.capture.empty())
      switches.constantFrameTime = kDefaultCaptureFrameTime;
    else if (switches.profile || (switches.start && !switches.stills.empty()))
      switches.constantFrameTime = kDefaultConstantFrameTime;
  }
  if (!switches.constantFrameTime) return;
  UseConstantFrameTime(*switches.constantFrameTime);
  AudioUseVirtualClock(true);
}

}  // namespace

std::optional<int> ExitCodeBeforeStart() {
  const FrameworkSwitches switches = ParseSwitches(CommandLineArguments());
  if (switches.refused) return kExitBadSwitch;
  if (switches.help) {
    std::fputs(ProgramHelpText().c_str(), stdout);
    return kExitSuccess;
  }
  return std::nullopt;
}

HRESULT DXUTInit(bool bParseCommandLine, bool bHandleDefaultHotkeys, bool bShowMsgBoxOnError, bool bHandleAltEnter) {
  FrameworkState& state = Framework();
  if (state.initialised) return S_FALSE;
  state.initialised = true;
  state.handleDefaultHotkeys = bHandleDefaultHotkeys;
  state.showMsgBoxOnError = bShowMsgBoxOnError;
  state.handleAltEnter = bHandleAltEnter;
  if (!bParseCommandLine) return S_OK;
  state.switches = ParseSwitches(CommandLineArguments());
  if (state.switches.help) {
    std::fputs(ProgramHelpText().c_str(), stdout);
    state.quitRequested = true;
    return S_OK;
  }
  if (state.switches.refused) {
    DXUTShutdown(kExitBadSwitch);
    return E_INVALIDARG;
  }
  ApplyClockSwitches(state.switches);
  ForceDeviceMultisampling(state.switches.antialias);
  return S_OK;
}

HRESULT DXUTCreateWindow(const WCHAR* strWindowTitle, HINSTANCE, HICON, HMENU, int x, int y) {
  FrameworkState& state = Framework();
  if (state.quitRequested) return E_FAIL;
  if (!state.initialised) DXUTInit();
  if (strWindowTitle) state.windowTitle = NarrowString(strWindowTitle);
  state.windowX = x;
  state.windowY = y;
  HRESULT result = OpenFrameworkWindow(state.windowTitle, state.switches.deviceType == D3DDEVTYPE_REF);
  if (FAILED(result)) DXUTShutdown(kExitFailure);
  return result;
}

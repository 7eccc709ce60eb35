// DXUTInit and DXUTCreateWindow: the switches take effect, then the window and context.
#include <DXUT.h>
#include <platform/audio_clock.h>
#include <platform/before_start.h>
#include <platform/command_line.h>
#include <platform/device_control.h>
#include <platform/media_path.h>
#include <platform/program_facts.h>

#include <cstdio>

#include "state/frame_clock.h"
#include "state/framework_state.h"
#include "switches/help_text.h"
#include "window/window.h"

namespace {

// -profile, -capture and -screenshots need a clock that moves by whole frames; so does the
// audio, which must follow the pictures rather than a sound card. Stills asked for without
// -constantframetime come fast: the run goes from one to the next undrawn, on -start's
// step. -start alone runs to its second on that step (the player does, as for a seek),
// then in real time.
void ApplyClockSwitches(FrameworkSwitches& switches) {
  switches.stillsUndrawnBetween = !switches.stills.empty() && switches.capture.empty() && !switches.constantFrameTime;
  if (!switches.constantFrameTime) {
    if (!switches.capture.empty())
      switches.constantFrameTime = kDefaultCaptureFrameTime;
    else if (switches.profile || switches.stillsUndrawnBetween)
      switches.constantFrameTime = kDefaultConstantFrameTime;
  }
  if (!switches.constantFrameTime) return;
  UseConstantFrameTime(*switches.constantFrameTime);
  AudioUseVirtualClock(true);
}

// -help and -version are answered on stdout; the run then ends. True when one was.
bool AnswerInstead(const FrameworkSwitches& switches) {
  if (switches.help) {
    std::fputs(WrapHelpText(ProgramHelpText(), HelpColumns()).c_str(), stdout);
  } else if (switches.version) {
    const ProgramFacts& facts = GetProgramFacts();
    std::printf("%s %s\n", facts.name.c_str(), facts.version.empty() ? "(no version)" : facts.version.c_str());
  } else {
    return false;
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

std::optional<int> ExitCodeBeforeStart() {
  const FrameworkSwitches switches = ParseSwitches(CommandLineArguments());
  if (switches.refused) return kExitBadSwitch;
  if (AnswerInstead(switches)) return kExitSuccess;
  // A video without music needs no sound at all: no audio device is opened, then or later.
  if (switches.noAudio) AudioUseVirtualClock(true);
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
  if (state.switches.refused) {
    DXUTShutdown(kExitBadSwitch);
    return E_INVALIDARG;
  }
  if (AnswerInstead(state.switches)) {
    state.quitRequested = true;
    return S_OK;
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

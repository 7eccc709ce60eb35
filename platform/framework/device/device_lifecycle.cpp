/*
 * Creates, resets, replaces and releases the one Direct3D device kept in Framework(), and calls
 * the program's device callbacks along the way. Creation and resetting both end in
 * ResetDeviceObjects, and every release goes through ReleaseFrameworkDevice. Two flags,
 * deviceObjectsCreated and deviceObjectsReset, record which callbacks are still owed their
 * counterpart, so a release at any stage undoes just what was begun. Failures go through GiveUp,
 * which shuts the run down and so leaves no device behind.
 */
#include "device_lifecycle.h"

#include <DXUT.h>
#include <platform/report.h>

#include <string>

#include "device_settings.h"
#include "state/framework_state.h"
#include "window/message_box.h"
#include "window/window.h"

namespace {

// Tells the person, ends the run with `exitCode` and hands back `result`.
HRESULT GiveUp(int exitCode, std::string_view subject, std::string_view reason, HRESULT result) {
  // After this returns, the device and Direct3D pointers in the state are null, so callers return
  // the result at once and touch neither.
  ReportFailure(subject, reason);
  DXUTShutdown(exitCode);
  return result;
}

// Position switches win over the position in the state. The cursor settings take effect here too,
// so they follow each device creation and each switch between window and full screen.
void PlaceWindowFor(const DXUTDeviceSettings& settings) {
  const FrameworkState& state = Framework();
  PlaceFrameworkWindow(static_cast<int>(settings.pp.BackBufferWidth), static_cast<int>(settings.pp.BackBufferHeight),
                       settings.pp.Windowed != FALSE, state.switches.startX.value_or(state.windowX),
                       state.switches.startY.value_or(state.windowY), static_cast<int>(settings.AdapterOrdinal));
  ApplyCursorSettings(settings.pp.Windowed == FALSE, state.showCursorWhenFullScreen, state.clipCursorWhenFullScreen);
}

void ReadBackBufferDesc() {
  FrameworkState& state = Framework();
  IDirect3DSurface9* backBuffer = nullptr;
  if (SUCCEEDED(state.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) && backBuffer) {
    backBuffer->GetDesc(&state.backBufferDesc);
    // GetBackBuffer adds a reference. Keeping it would make a later Reset fail, as Direct3D 9
    // refuses to reset while the program holds back-buffer references.
    backBuffer->Release();
    return;
  }
  // A device without a readable back buffer still has the size it was asked for.
  state.backBufferDesc = {};
  state.backBufferDesc.Format = state.settings.pp.BackBufferFormat;
  state.backBufferDesc.Type = D3DRTYPE_SURFACE;
  state.backBufferDesc.Usage = D3DUSAGE_RENDERTARGET;
  state.backBufferDesc.Width = state.settings.pp.BackBufferWidth;
  state.backBufferDesc.Height = state.settings.pp.BackBufferHeight;
}

HRESULT ResetDeviceObjects() {
  FrameworkState& state = Framework();
  ReadBackBufferDesc();
  // Set before the callback runs, so that when it fails, GiveUp's release still calls device-lost
  // and whatever the callback had already made can be let go.
  state.deviceObjectsReset = true;
  const auto& reset = state.callbacks.deviceReset;
  if (!reset.function) return S_OK;
  HRESULT result = reset.function(state.device, &state.backBufferDesc, reset.context);
  if (FAILED(result))
    return GiveUp(kExitDeviceCallbackFailed, "device-reset callback",
                  "failed with " + DescribeHResult(result) + "; giving up the device", result);
  return S_OK;
}

// Clearing the flag first makes a second call do nothing, so each reset is matched by at most one
// device-lost call.
void LoseDeviceObjects() {
  FrameworkState& state = Framework();
  if (!state.deviceObjectsReset) return;
  state.deviceObjectsReset = false;
  if (state.callbacks.deviceLost.function) state.callbacks.deviceLost.function(state.callbacks.deviceLost.context);
}

HRESULT CreateDeviceFromSettings(const DXUTDeviceSettings& settings) {
  FrameworkState& state = Framework();
  // Stored before the device exists because CreateDevice works on the stored present parameters
  // and may fill them in; later resets and recreations start from that copy.
  state.settings = settings;
  PlaceWindowFor(state.settings);
  HRESULT result = state.d3d->CreateDevice(settings.AdapterOrdinal, settings.DeviceType, DXUTGetHWND(),
                                           settings.BehaviorFlags, &state.settings.pp, &state.device);
  // Success with a null device counts as failure too, and E_FAIL then replaces the success code so
  // the caller is not misled.
  if (FAILED(result) || !state.device) {
    state.device = nullptr;
    return GiveUp(kExitFailure, "device", "CreateDevice failed with " + DescribeHResult(result),
                  FAILED(result) ? result : E_FAIL);
  }
  // Only the immediate interval turns waiting for the display off; the default interval gets 1,
  // just as an explicit one does.
  SetFrameworkSwapInterval(settings.pp.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);
  ReadBackBufferDesc();
  // As with the reset flag, this precedes the callback so that a failed one is still followed by
  // device-destroyed.
  state.deviceObjectsCreated = true;
  const auto& created = state.callbacks.deviceCreated;
  if (created.function) {
    result = created.function(state.device, &state.backBufferDesc, created.context);
    if (FAILED(result))
      return GiveUp(kExitDeviceCallbackFailed, "device-created callback",
                    "failed with " + DescribeHResult(result) + "; giving up the device", result);
  }
  return ResetDeviceObjects();
}

}  // namespace

// Can be called again without harm: each flag and pointer is cleared once dealt with. The device
// goes before the Direct3D object that made it.
void ReleaseFrameworkDevice() {
  FrameworkState& state = Framework();
  // This hook runs first, while the device and the program's objects still exist, so it can finish
  // work that needs them.
  if (state.device && state.beforeDeviceRelease) state.beforeDeviceRelease(state.device);
  LoseDeviceObjects();
  if (state.deviceObjectsCreated) {
    state.deviceObjectsCreated = false;
    const auto& destroyed = state.callbacks.deviceDestroyed;
    if (destroyed.function) destroyed.function(destroyed.context);
  }
  if (state.device) state.device->Release();
  state.device = nullptr;
  if (state.d3d) state.d3d->Release();
  state.d3d = nullptr;
}

HRESULT RecreateFrameworkDevice() {
  FrameworkState& state = Framework();
  if (!state.device || state.quitRequested) return E_FAIL;
  // The settings are copied, width, height, window mode and all, so the new device matches the old
  // one.
  const DXUTDeviceSettings settings = state.settings;
  ReleaseFrameworkDevice();
  // The release above also dropped the Direct3D object, so a new one is needed before the device.
  state.d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!state.d3d) return GiveUp(kExitFailure, "Direct3D 9", "the OpenGL context cannot serve as a device", E_FAIL);
  return CreateDeviceFromSettings(settings);
}

HRESULT DXUTCreateDevice(UINT AdapterOrdinal, bool bWindowed, int nSuggestedWidth, int nSuggestedHeight,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE pCallbackIsDeviceAcceptable,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS pCallbackModifyDeviceSettings, void* pUserContext) {
  FrameworkState& state = Framework();
  // Once the run is ending no device is made, even when a device callback asks for one during
  // shutdown.
  if (state.quitRequested) return E_FAIL;
  // Replacing a device also releases the Direct3D object, which is why it is made again below if
  // it is null.
  if (state.device) ReleaseFrameworkDevice();
  if (!FrameworkWindow()) {
    HRESULT result = DXUTCreateWindow();
    if (FAILED(result)) return result;
  }
  if (!state.d3d) state.d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!state.d3d) return GiveUp(kExitFailure, "Direct3D 9", "the OpenGL context cannot serve as a device", E_FAIL);

  DXUTDeviceSettings settings =
      BuildDeviceSettings(state.switches, AdapterOrdinal, bWindowed, nSuggestedWidth, nSuggestedHeight);
#ifdef __EMSCRIPTEN__
  if (state.switches.windowed == false)
    Report("-fullscreen",
           "a page goes full screen only from the viewer's own click or key (the page's button or "
           "Alt+Enter); running in the page");
#endif
  // Adapters count from 0: with one display, -adapter:1 is already out of range and falls back to
  // 0.
  if (settings.AdapterOrdinal >= state.d3d->GetAdapterCount()) {
    Report("-adapter:" + std::to_string(settings.AdapterOrdinal), "no such display; using adapter 0");
    settings.AdapterOrdinal = 0;
  }
  D3DCAPS9 caps{};
  HRESULT result = state.d3d->GetDeviceCaps(settings.AdapterOrdinal, settings.DeviceType, &caps);
  if (FAILED(result))
    return GiveUp(kExitFailure, "device", "GetDeviceCaps failed with " + DescribeHResult(result), result);
  // The format is settled before the program may modify the settings, so its callback sees the
  // chosen format and has the last word on it.
  settings.pp.BackBufferFormat = ChooseBackBufferFormat(settings, &caps, pCallbackIsDeviceAcceptable, pUserContext);
  if (settings.pp.BackBufferFormat == D3DFMT_UNKNOWN)
    return GiveUp(kExitNoUsableDevice, "device",
                  "the program accepts neither an X8R8G8B8 nor an A8R8G8B8 back buffer on this adapter",
                  D3DERR_NOTAVAILABLE);
  if (pCallbackModifyDeviceSettings && !pCallbackModifyDeviceSettings(&settings, &caps, pUserContext))
    return GiveUp(kExitNoUsableDevice, "device", "the program refused the device settings", D3DERR_NOTAVAILABLE);
  // Set after the program's callback, so the framework's own window is used whatever the callback
  // put here.
  settings.pp.hDeviceWindow = DXUTGetHWND();
  return CreateDeviceFromSettings(settings);
}

HRESULT DXUTToggleFullScreen() {
  FrameworkState& state = Framework();
  if (!state.device) return E_FAIL;
  // Device-lost must come before Reset, which fails while resources in the default pool are still
  // alive. Device-created and device-destroyed are not called, as the device itself stays.
  LoseDeviceObjects();
  state.settings.pp.Windowed = state.settings.pp.Windowed ? FALSE : TRUE;
  // The window mode is flipped first because both the window placement and Reset read it from
  // these settings.
  PlaceWindowFor(state.settings);
  HRESULT result = state.device->Reset(&state.settings.pp);
  if (FAILED(result)) return GiveUp(kExitFailure, "device", "Reset failed with " + DescribeHResult(result), result);
  return ResetDeviceObjects();
}

void DXUTShutdown(int nExitCode) {
  FrameworkState& state = Framework();
  // Under -loop the program's own end of the show starts it over instead (the main loop
  // does so after this frame); errors, the person and the framework still end the run.
  if (state.switches.loop && state.inFrame && nExitCode == kExitSuccess && !state.stoppedByUser) {
    state.showEnded = true;
    return;
  }
  state.exitCode = nExitCode;
  // Set before the release, so that callbacks run by it cannot bring up a new device.
  state.quitRequested = true;
  ReleaseFrameworkDevice();
  CloseFrameworkWindow();
}

void DXUTDisplaySwitchingToREFWarning() {
  ReportWarning("device", "using the reference device: everything is drawn in software (Mesa llvmpipe), slowly");
}

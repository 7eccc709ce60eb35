// The program's callbacks and the framework's state, as the DXUT calls give and read them.
#include <utility>

#include "state/framework_state.h"
#include "window/window.h"

// Stores the program's callbacks in the shared framework state and reads that state back for it.
// Setting a callback replaces the earlier one together with its context pointer, which is handed
// back on each call; nothing is called here. The getters return the current values, so what they
// give changes as the device is created, reset and released.
void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED pCallback, void* pUserContext) {
  Framework().callbacks.deviceCreated = {pCallback, pUserContext};
}
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET pCallback, void* pUserContext) {
  Framework().callbacks.deviceReset = {pCallback, pUserContext};
}
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST pCallback, void* pUserContext) {
  Framework().callbacks.deviceLost = {pCallback, pUserContext};
}
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED pCallback, void* pUserContext) {
  Framework().callbacks.deviceDestroyed = {pCallback, pUserContext};
}
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC pCallback, void* pUserContext) {
  Framework().callbacks.msgProc = {pCallback, pUserContext};
}
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD pCallback, void* pUserContext) {
  Framework().callbacks.keyboard = {pCallback, pUserContext};
}
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER pCallback, void* pUserContext) {
  Framework().callbacks.frameRender = {pCallback, pUserContext};
}
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE pCallback, void* pUserContext) {
  Framework().callbacks.frameMove = {pCallback, pUserContext};
}

void SetPlayerHooks(PlayerHooks hooks) {
  Framework().playerHooks = std::move(hooks);
}

// Only stored here; PlaceWindowFor applies them when the device is next created or toggled.
void DXUTSetCursorSettings(bool bShowCursorWhenFullScreen, bool bClipCursorWhenFullScreen) {
  Framework().showCursorWhenFullScreen = bShowCursorWhenFullScreen;
  Framework().clipCursorWhenFullScreen = bClipCursorWhenFullScreen;
}

// No reference is added for the caller, and the pointer is null while there is no Direct3D object.
// The same goes for the device below.
IDirect3D9* DXUTGetD3DObject() {
  return Framework().d3d;
}
IDirect3DDevice9* DXUTGetD3DDevice() {
  return Framework().device;
}
HWND DXUTGetHWND() {
  return reinterpret_cast<HWND>(FrameworkWindow());
}
// Points into the framework's state, so a later reset changes what the caller sees through it.
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc() {
  return &Framework().backBufferDesc;
}
bool DXUTIsWindowed() {
  const FrameworkState& state = Framework();
  // Without a device there are no settings in force, so the switch answers, or windowed when it
  // was not given.
  return state.device ? state.settings.pp.Windowed != FALSE : state.switches.windowed.value_or(true);
}
double DXUTGetTime() {
  return Framework().time;
}
float DXUTGetElapsedTime() {
  return Framework().elapsedTime;
}
int DXUTGetExitCode() {
  return Framework().exitCode;
}

// The program's entry point and the framework callbacks that drive everything else.
#include <DXUT.h>
#include <platform/before_start.h>

#include <optional>

#include "app/callbacks.h"
#include "app/device_resources.h"
#include "app/device_rules.h"
#include "app/loader.h"
#include "app/player_hooks.h"
#include "app/program_facts.h"
#include "audio/soundtrack.h"
#include "content/resources.h"
#include "content/scatter.h"
#include "frame/dispatch.h"

namespace {

// The framework's dialog objects take part in device events and messages only: nothing
// is added to them, drawn or opened.
CDXUTDialogResourceManager g_DialogResources;
CD3DSettingsDlg g_SettingsDialog;
CDXUTDialog g_TopDialog;
CDXUTDialog g_BottomDialog;

const WCHAR kControlTexture[] = L"UI\\DXUTControls.dds";

}  // namespace

void InitApplication() {
  g_SettingsDialog.Init(&g_DialogResources, kControlTexture);
  g_TopDialog.Init(&g_DialogResources, true, kControlTexture);
  g_BottomDialog.Init(&g_DialogResources, true, kControlTexture);
  InitSoundtrack();
}

HRESULT CALLBACK OnDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC*, void*) {
  HRESULT hr;
  if (FAILED(hr = g_DialogResources.OnCreateDevice(device))) return hr;
  if (FAILED(hr = g_SettingsDialog.OnCreateDevice(device))) return hr;
  return CreateDeviceResources(device);
}

HRESULT CALLBACK OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer, void*) {
  HRESULT hr;
  if (FAILED(hr = g_DialogResources.OnResetDevice())) return hr;
  if (FAILED(hr = g_SettingsDialog.OnResetDevice())) return hr;
  if (FAILED(hr = ResetDeviceResources(device))) return hr;
  int width = static_cast<int>(backBuffer->Width), height = static_cast<int>(backBuffer->Height);
  g_TopDialog.SetLocation(width - 170, 0);
  g_TopDialog.SetSize(170, 170);
  g_BottomDialog.SetLocation(width - 170, height - 350);
  g_BottomDialog.SetSize(170, 300);
  FinishDeviceReset(device);
  return S_OK;
}

void CALLBACK OnDeviceLost(void*) {
  g_DialogResources.OnLostDevice();
  g_SettingsDialog.OnLostDevice();
  LoseDeviceResources();
}

// The audio is freed once, after the main loop: a device re-created during the show must
// not silence it. The loaded assets go with the device; the next frame loads them again.
void CALLBACK OnDeviceDestroyed(void*) {
  g_DialogResources.OnDestroyDevice();
  g_SettingsDialog.OnDestroyDevice();
  DestroyDeviceResources();
  LoadedAssetsLost();
}

void CALLBACK OnFrameUpdate(IDirect3DDevice9*, double, float, void*) {
  ReadSpectrum();
}

void CALLBACK OnFrameDraw(IDirect3DDevice9* device, double t, float dt, void*) {
  ReloadLostAssets(device);
  if (g_bLoading) LoaderFrame(device);
  if (g_nLoadStep < kLoadStepHandOver) return;
  SceneDispatch(device, t, dt);
}

LRESULT CALLBACK OnWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool* pbNoFurtherProcessing,
                                 void*) {
  *pbNoFurtherProcessing = g_DialogResources.MsgProc(hWnd, uMsg, wParam, lParam);
  if (*pbNoFurtherProcessing) return 0;
  *pbNoFurtherProcessing = g_TopDialog.MsgProc(hWnd, uMsg, wParam, lParam);
  if (*pbNoFurtherProcessing) return 0;
  *pbNoFurtherProcessing = g_BottomDialog.MsgProc(hWnd, uMsg, wParam, lParam);
  return 0;
}

// Only the framework's own hotkeys do anything: Escape quits, Alt+Enter toggles full screen,
// and the player's keys (Space, the arrows, Home, Period, F1) steer the show.
void CALLBACK OnKeyboard(UINT, bool, bool, void*) {}

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  SetProgramFacts(ShowProgramFacts());
  if (std::optional<int> exitCode = ExitCodeBeforeStart()) return *exitCode;
  DXUTSetCallbackDeviceCreated(OnDeviceCreated);
  DXUTSetCallbackDeviceReset(OnDeviceReset);
  DXUTSetCallbackDeviceLost(OnDeviceLost);
  DXUTSetCallbackDeviceDestroyed(OnDeviceDestroyed);
  DXUTSetCallbackMsgProc(OnWindowMessage);
  DXUTSetCallbackKeyboard(OnKeyboard);
  DXUTSetCallbackFrameRender(OnFrameDraw);
  DXUTSetCallbackFrameMove(OnFrameUpdate);
  DXUTSetCursorSettings(false, true);

  InitApplication();
  InitScatterFields();
  HandDownPlayerHooks();

  DXUTInit(true, true, true, true);
  DXUTCreateWindow(L"Quellbright", NULL, NULL, NULL, CW_USEDEFAULT, CW_USEDEFAULT);
  DXUTCreateDevice(0, false, kScreenWidth, kScreenHeight, IsDeviceUsable, AdjustDeviceSettings);
  DXUTMainLoop(NULL);

  FreeSoundtrack();
  return DXUTGetExitCode();
}

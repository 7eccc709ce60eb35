// recording_direct3d.h — an IDirect3D9 for tests of device acceptance: it answers format
// checks and caps as the test sets them and logs every question.
//
// Use: RecordingDirect3D d3d; d3d.RefuseFormat(D3DFMT_X8R8G8B8); then code that calls
// CheckDeviceFormat gets D3DERR_NOTAVAILABLE for that format and the log shows
// "CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING,
// D3DRTYPE_TEXTURE, D3DFMT_X8R8G8B8)". It creates no devices.
#pragma once

#include <d3d9.h>

#include <set>

#include "call_log.h"

class RecordingDirect3D final : public IDirect3D9 {
 public:
  CallLog log;
  D3DCAPS9 caps{};  // what GetDeviceCaps answers

  void RefuseFormat(D3DFORMAT format) { refused_.insert(format); }

  HRESULT QueryInterface(REFIID, void** ppvObject) override;
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }

  UINT GetAdapterCount() override;
  HRESULT GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) override;
  HRESULT CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat,
                          BOOL bWindowed) override;
  HRESULT CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                            D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) override;
  HRESULT GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) override;
  HRESULT CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND hFocusWindow, DWORD BehaviorFlags,
                       D3DPRESENT_PARAMETERS* pPresentationParameters,
                       IDirect3DDevice9** ppReturnedDeviceInterface) override;

 private:
  std::set<D3DFORMAT> refused_;
};

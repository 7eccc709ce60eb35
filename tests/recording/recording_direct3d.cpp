/*
 * Answers adapter questions from what the test has set up: refused_ decides the format checks and
 * caps is copied out as it stands. Adapter calls are logged before their arguments are checked, so
 * a rejected question still shows in the log. No device ever comes out of it, which limits it to
 * code that decides whether a device would be acceptable.
 */
#include "recording_direct3d.h"

#include "recorder.h"
#include "value_names.h"

HRESULT RecordingDirect3D::QueryInterface(REFIID, void** ppvObject) {
  if (ppvObject) *ppvObject = nullptr;
  return E_NOINTERFACE;
}

UINT RecordingDirect3D::GetAdapterCount() {
  log.Add("GetAdapterCount()");
  return 1;
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT Adapter, D3DDISPLAYMODE* pMode) {
  log.Add(Call("GetAdapterDisplayMode", {std::to_string(Adapter)}));
  // Adapter 0 is the only valid one, in line with the count of 1 above.
  if (!pMode || Adapter != 0) return D3DERR_INVALIDCALL;
  *pMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
  return D3D_OK;
}

HRESULT RecordingDirect3D::CheckDeviceType(UINT Adapter, D3DDEVTYPE DevType, D3DFORMAT AdapterFormat,
                                           D3DFORMAT BackBufferFormat, BOOL bWindowed) {
  log.Add(Call("CheckDeviceType", {std::to_string(Adapter), DeviceTypeName(DevType), FormatName(AdapterFormat),
                                   FormatName(BackBufferFormat), FormatBool(bWindowed)}));
  // Only the back buffer format is looked up; a refused adapter format alone does not fail the
  // check.
  return refused_.count(BackBufferFormat) ? D3DERR_NOTAVAILABLE : D3D_OK;
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT Adapter, D3DDEVTYPE DeviceType, D3DFORMAT AdapterFormat, DWORD Usage,
                                             D3DRESOURCETYPE RType, D3DFORMAT CheckFormat) {
  log.Add(Call("CheckDeviceFormat", {std::to_string(Adapter), DeviceTypeName(DeviceType), FormatName(AdapterFormat),
                                     UsageFlags(Usage), ResourceTypeName(RType), FormatName(CheckFormat)}));
  return refused_.count(CheckFormat) ? D3DERR_NOTAVAILABLE : D3D_OK;
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT Adapter, D3DDEVTYPE DeviceType, D3DCAPS9* pCaps) {
  log.Add(Call("GetDeviceCaps", {std::to_string(Adapter), DeviceTypeName(DeviceType)}));
  if (!pCaps) return D3DERR_INVALIDCALL;
  *pCaps = caps;
  return D3D_OK;
}

HRESULT RecordingDirect3D::CreateDevice(UINT Adapter, D3DDEVTYPE DeviceType, HWND, DWORD, D3DPRESENT_PARAMETERS*,
                                        IDirect3DDevice9** ppReturnedDeviceInterface) {
  log.Add(Call("CreateDevice", {std::to_string(Adapter), DeviceTypeName(DeviceType)}));
  // Nulled before failing, so a caller that ignores the result does not keep a stale pointer.
  if (ppReturnedDeviceInterface) *ppReturnedDeviceInterface = nullptr;
  return D3DERR_NOTAVAILABLE;
}

/*
 * Vets and adjusts the device settings DXUT proposes: IsDeviceUsable answers while devices are
 * enumerated, AdjustDeviceSettings just before one is created.
 */
#include "app/device_rules.h"

bool g_bFirstDeviceSettings = true;

bool CALLBACK IsDeviceUsable(D3DCAPS9* pCaps, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat, bool, void*) {
  IDirect3D9* direct3d = DXUTGetD3DObject();
  return SUCCEEDED(direct3d->CheckDeviceFormat(pCaps->AdapterOrdinal, pCaps->DeviceType, AdapterFormat,
                                               D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                               BackBufferFormat));
}

bool CALLBACK AdjustDeviceSettings(DXUTDeviceSettings* pDeviceSettings, const D3DCAPS9* pCaps, void*) {
  // The vertex-processing flags exclude one another, so the value is replaced, not added to.
  if (!(pCaps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) || pCaps->VertexShaderVersion < D3DVS_VERSION(1, 1))
    pDeviceSettings->BehaviorFlags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
  if (g_bFirstDeviceSettings) {
    // Cleared whatever the device type, so a reference device chosen later brings no warning.
    g_bFirstDeviceSettings = false;
    if (pDeviceSettings->DeviceType == D3DDEVTYPE_REF) DXUTDisplaySwitchingToREFWarning();
  }
  return true;
}

// device_rules.h — which devices the show accepts and how it adjusts their settings.
//
// Pass both to DXUTCreateDevice. IsDeviceUsable refuses back-buffer formats that cannot
// be alpha-blended as textures, and tests nothing else. AdjustDeviceSettings falls back to
// software vertex processing alone on devices without hardware transform and lighting or
// with vertex shaders below 1.1, and shows the framework's reference-rasterizer warning
// for the first device of the run only. Neither looks at memory or pixel shaders.
#pragma once

#include <DXUT.h>

extern bool g_bFirstDeviceSettings;  // true until the first AdjustDeviceSettings

bool CALLBACK IsDeviceUsable(D3DCAPS9* pCaps, D3DFORMAT AdapterFormat, D3DFORMAT BackBufferFormat, bool bWindowed,
                             void* pUserContext);
bool CALLBACK AdjustDeviceSettings(DXUTDeviceSettings* pDeviceSettings, const D3DCAPS9* pCaps, void* pUserContext);

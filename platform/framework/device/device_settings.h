// device_settings.h — the device DXUTCreateDevice asks for, before the program's say.
//
// BuildDeviceSettings turns DXUTCreateDevice's arguments and the switches into settings:
// the adapter, HAL (REF under -forceref), an X8R8G8B8 adapter format, hardware vertex
// processing unless a -force...vp switch says otherwise, and presentation parameters
// with the back-buffer size, a D24S8 depth buffer and the -forcevsync interval.
// ChooseBackBufferFormat asks the program's IsDeviceUsable about each candidate format.
// Neither creates anything.
#pragma once

#include <DXUT.h>

#include "switches/switches.h"

inline constexpr int kDefaultBackBufferWidth = 640;
inline constexpr int kDefaultBackBufferHeight = 480;

DXUTDeviceSettings BuildDeviceSettings(const FrameworkSwitches& switches, UINT adapter, bool windowed, int width,
                                       int height);

// The first of X8R8G8B8 and A8R8G8B8 that `isAcceptable` accepts (the first when there
// is no callback); D3DFMT_UNKNOWN when it accepts neither.
D3DFORMAT ChooseBackBufferFormat(const DXUTDeviceSettings& settings, D3DCAPS9* caps,
                                 LPDXUTCALLBACKISDEVICEACCEPTABLE isAcceptable, void* context);

// device_lifecycle.h — the device's life as the framework drives it.
//
// DXUTCreateDevice (device_lifecycle.cpp) makes the device and calls the device-created
// and device-reset callbacks; DXUTToggleFullScreen resets it between window and full
// screen (device-lost, Reset, device-reset); DXUTShutdown ends it. ReleaseFrameworkDevice
// is the common end: device-lost for objects that were reset, device-destroyed for
// objects that were created (also after their callback failed, so that what it made
// is released), then the device and the Direct3D object. It does not close the window.
// RecreateFrameworkDevice releases the device so and makes it again from the same settings,
// with the device-created and device-reset callbacks (for -inject).
#pragma once

#include <windows.h>

void ReleaseFrameworkDevice();
HRESULT RecreateFrameworkDevice();

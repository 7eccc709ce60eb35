// callbacks.h — the framework callbacks app/main.cpp registers, and InitApplication.
//
// wWinMain registers these with the framework, which alone calls them in the program;
// they are declared here so tests can drive a device's life and the frames themselves.
// The work inside lives in device_resources.h (device objects), loader.h (loading screen) and
// frame/dispatch.h (the timeline); the callbacks only order it.
#pragma once

#include <DXUT.h>

void InitApplication();  // the dialogs' control texture and the soundtrack
HRESULT CALLBACK OnDeviceCreated(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer, void* context);
HRESULT CALLBACK OnDeviceReset(IDirect3DDevice9* device, const D3DSURFACE_DESC* backBuffer, void* context);
void CALLBACK OnDeviceLost(void* context);
void CALLBACK OnDeviceDestroyed(void* context);
void CALLBACK OnFrameUpdate(IDirect3DDevice9* device, double t, float dt, void* context);
void CALLBACK OnFrameDraw(IDirect3DDevice9* device, double t, float dt, void* context);
LRESULT CALLBACK OnWindowMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool* pbNoFurtherProcessing,
                                 void* context);
void CALLBACK OnKeyboard(UINT key, bool keyDown, bool altDown, void* context);

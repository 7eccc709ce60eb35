// fake_direct3d.h — a small stand-in for the device, D3DX and the audio clock, so the
// framework's logic can be tested without the OpenGL device.
//
// Direct3DCreate9 gives a FakeDirect3D whose CreateDevice makes a FakeDevice with a
// back buffer of the asked size in memory: Clear fills it, GetRenderTargetData copies
// it. Everything the framework does to them, and the audio clock calls, land in
// FakeWorld's log as short lines ("Present", "Reset windowed=0", "suppress 1"). Tests
// add their own callback lines to the same log. Nothing is drawn.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include <optional>
#include <string>
#include <vector>

struct FakeWorld {
  std::vector<std::string> log;
  HRESULT createDeviceResult = D3D_OK;
  HRESULT textureResult = D3D_OK;
  D3DPRESENT_PARAMETERS createdWith{};
  D3DDEVTYPE createdType = D3DDEVTYPE_HAL;
  DWORD createdBehavior = 0;
  std::vector<double> audioAdvances;
  bool audioVirtualClock = false;
  std::optional<double> heardSoundtrack;  // what the audio says is heard of the soundtrack
  int forcedSamples = -1;                 // what ForceDeviceMultisampling was last told; -1: never called
  std::vector<std::wstring> texturesLoaded;
  std::vector<uint32_t> keptFrame;     // KeepBackBuffer's copy
  IDirect3DDevice9* device = nullptr;  // the last device made, while it lives
  std::string rendererName = "fake renderer";
};

FakeWorld& World();
void ResetWorld();

// The log lines that start with `prefix`, in order.
std::vector<std::string> LogLinesStartingWith(const std::string& prefix);

// A font and a sprite that log what the text helper asks of them; the font measures
// (DT_CALCRECT, not logged) 8 pixels a character, and the sprite logs each picture's
// size and place ("Sprite Draw 440x200 at 8,8").
ID3DXFont* CreateFakeFont();
ID3DXSprite* CreateFakeSprite();

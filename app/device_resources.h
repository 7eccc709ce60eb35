// device_resources.h — when the device objects of content/resources.h are made and released.
//
// The device-lifetime work, in the order the device callbacks run it (app/main.cpp), each
// over the asset table's rows in table order. CreateDeviceResources makes the font and the
// effects and returns the first effect that fails; ResetDeviceResources resets them, loads
// the loading picture, makes the render targets, sets the sampler and texture-alpha
// states and creates the sprite, returning the first failing font or effect reset or the
// sprite's creation; every other result is ignored. A reset runs ResetDeviceResources,
// places the framework's dialogs, then FinishDeviceReset (the quad, lighting off).
// LoseDeviceResources releases what the reset made; DestroyDeviceResources everything.
//
// Every release is null-safe and nulls the holder, so releasing twice is harmless. The
// meshes and the loaded textures are the loader's to fill (app/loader.h).
//
// AddDeviceContentFiles lists the files the device callbacks load (the effects and the
// loading picture), each with the call that loads it again into its holder, keeping the
// old object when the new one fails (for -watch).
#pragma once

#include <d3d9.h>
#include <platform/player_hooks.h>

#include <vector>

HRESULT CreateDeviceResources(IDirect3DDevice9* device);
HRESULT ResetDeviceResources(IDirect3DDevice9* device);
void FinishDeviceReset(IDirect3DDevice9* device);
void LoseDeviceResources();
void DestroyDeviceResources();
void AddDeviceContentFiles(std::vector<PlayerContentFile>& files);

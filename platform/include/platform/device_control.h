// device_control.h — controls of the OpenGL device that Direct3D 9 has no call for.
//
// SetDrawingSuppressed(device, true) makes the device skip every draw, clear and present
// while every state call still applies, so the framework can run the show forward fast
// (-start) and arrive with the same state. DeviceSamplesPassed counts the samples the
// device's draws have written since it was created (for the fill-rate benchmark; it
// waits for the GL to finish). Both do nothing for a device that is not the GL device.
// LastShaderCompileLog gives the GLSL compiler's log when the device's last
// CreateVertexShader / CreatePixelShader failed (it compiles at creation), empty
// otherwise or for a device that is not the GL device.
#pragma once

#include <d3d9.h>

#include <cstdint>
#include <string>

void SetDrawingSuppressed(IDirect3DDevice9* device, bool suppressed);
uint64_t DeviceSamplesPassed(IDirect3DDevice9* device);
std::string LastShaderCompileLog(IDirect3DDevice9* device);

// device_program.h — a linked GL program of the device and the uniforms it is fed.
//
// Use: both the generated fixed-function programs and the wrapped programmable shaders
// are DevicePrograms. FindLocations() after linking; UploadUniforms(program, values)
// before a draw sends only the groups whose version changed since this program last saw
// them, so a program switch or a state change costs only what it must.
// It does not decide which program to use: the device and the caches do.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "device_state.h"
#include "gl/gl_api.h"

enum UniformGroup {
  kTransformGroup,
  kLightingGroup,
  kTextureMatrixGroup,
  kFogGroup,
  kPixelGroup,  // texture factor, alpha reference
  kViewportGroup,
  kVertexConstantGroup,
  kPixelConstantGroup,
  kUniformGroupCount
};

// The values of the uniforms, derived from the device state when it changes.
struct UniformValues {
  std::array<uint32_t, kUniformGroupCount> versions{};
  float worldView[16];
  float projection[16];
  float normalMatrix[9];
  float viewport[4];
  float lightPosition[kLightCount][3];
  float lightDirection[kLightCount][3];
  float lightAttenuation[kLightCount][4];
  float lightSpot[kLightCount][4];
  float fog[4];
  float fogColor[4];
  float globalAmbient[4];
  float textureFactor[4];
  float alphaRef;
  std::array<std::array<float, 4>, 256> vertexConstants{};
  std::array<std::array<float, 4>, 32> pixelConstants{};
  UINT vertexConstantsUsed = 0, pixelConstantsUsed = 0;
  uint32_t invalid = 0;  // bit per group: derived values to recompute at the next Refresh

  void Bump(UniformGroup group) { ++versions[group]; }
  // Defers the transform and lighting groups' recomputing to the next draw's Refresh, so a
  // scene's run of SetTransform and SetLight calls costs one.
  void Invalidate(UniformGroup group) { invalid |= 1u << group; }
  void Refresh(const DeviceState& state);
  // Recomputes the camera-space and packed values of these groups from the state.
  void UpdateTransforms(const DeviceState& state);
  void UpdateLighting(const DeviceState& state);
  void UpdateFog(const DeviceState& state);
  void UpdatePixel(const DeviceState& state);
  void UpdateViewport(const DeviceState& state);
};

struct DeviceProgram {
  GLuint name = 0;
  std::string label;  // for the draw profile: what the program is
  int taps = 0;       // texture taps one fragment makes
  GLint worldView = -1, projection = -1, normalMatrix = -1, textureMatrix = -1, viewport = -1;
  GLint materialDiffuse = -1, materialAmbient = -1, materialSpecular = -1, materialEmissive = -1;
  GLint materialPower = -1, globalAmbient = -1;
  GLint lightPosition = -1, lightDirection = -1, lightDiffuse = -1, lightSpecular = -1, lightAmbient = -1;
  GLint lightAttenuation = -1, lightSpot = -1;
  GLint fog = -1, fogColor = -1, textureFactor = -1, alphaRef = -1;
  GLint vertexConstants = -1, pixelConstants = -1;
  std::array<uint32_t, kUniformGroupCount> seen{};

  void FindLocations();
};

// The program must be in use.
void UploadUniforms(DeviceProgram& program, const UniformValues& values, const DeviceState& state);
